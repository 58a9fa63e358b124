# The test extension as a driver: steps by window title and sid reach every kind of
# control as a person uses it, and a step that finds nothing fails naming what it sought.
require 'tmpdir'
require 'fileutils'
# The registry and the user's folders (the component list among them) of the test's own.
scratch = Dir.mktmpdir('quimbelorn-steps')
%w[QUIMBELORN_REGISTRY_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_DOCUMENTS_DIR].each { |name| ENV[name] = File.join(scratch, name) }
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf(scratch) }

class TestInputSteps < Minitest::Test
  include QuimbelornTestCase

  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))
  FIXTURES = File.join(SOURCE, 'tests/fixtures/dialogs')
  K = QuimbelornTest

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Steps', 0)
    @q.dll_call_set_application_folder(FIXTURES, nil)
    K.clear_input_script
    { 'iquimb_c_count' => 0, 'iquimb_c_level' => 0, 'iquimb_c_radio' => 1, 'iquimb_c_kind' => 1,
      'iquimb_s_tab' => 0 }.each { |name, value| @q.dll_call_set_global_int(name, value) }
    @q.dll_call_set_global_double('rquimb_c_three', 0)
  end

  def teardown
    super
    K.clear_input_script
  end

  # Steps, in order, and what the variables hold after OK.
  STEPS = [
    [:script_set_text_sid, 'name', 'Ada'],
    [:script_set_text_sid, 'count', '5'],
    [:script_spin_sid, 'count', 2],         # the right arrows step by increment: 7
    [:script_spin_sid, 'count', -1, 2],     # the middle ones by increment2: -3
    [:script_spin_sid, 'three', 1, 3],      # the left ones by increment3: 100
    [:script_key_on_sid, 'level', 0x27],    # Right on the slider bar
    [:script_click_sid, 'flag'],
    [:script_click_sid, 'second'],
    [:script_choose_text_sid, 'unit', 'Metres'],
    [:script_choose_text_sid, 'kind', 'Window'],
    [:script_choose_sid, 'kind', 1],
    [:script_click_sid, 'IDOK']
  ].freeze
  EXPECTED = {
    'squimb_c_name' => 'Ada', 'iquimb_c_count' => -3, 'rquimb_c_three' => 100.0, 'iquimb_c_level' => 1,
    'bquimb_c_flag' => true, 'iquimb_c_radio' => 2, 'squimb_c_unit' => 'Metres', 'iquimb_c_kind' => 2
  }.freeze

  def value_of(name)
    { 's' => :dll_call_get_global_String, 'i' => :dll_call_get_global_int, 'r' => :dll_call_get_global_double,
      'b' => :dll_call_get_global_bool }.fetch(name[0]).then { |getter| @q.send(getter, name) }
  end

  def test_steps_by_sid_reach_every_kind_of_control
    STEPS.each { |hook, *arguments| K.send(hook, 'Quimb Controls', *arguments) }
    assert_equal 1, @q.dll_call_load_dialog('quimb_controls')
    EXPECTED.each { |name, value| assert_equal value, value_of(name), name }
  end

  # Tabs by their text (the page shown names itself in stab_current_tab), and a control on
  # a tab's page by its sid from the outer dialog.
  def test_tabs_are_chosen_by_text_and_their_pages_reached_from_the_outer_dialog
    [['Quimb Tabs', 'quimb_tabs', 'Ada'], ['Quimb Buttons', 'quimb_buttons', 'Bea']].each do |title, name, note|
      K.script_choose_text_sid(title, 'tabs', 'Second')
      K.script_eval(title, "$page = Quimbelorn.new.dll_call_get_global_String('stab_current_tab')")
      K.script_set_text_sid(title, 'note', note)
      K.script_choose_sid(title, 'tabs', 0)
      K.script_set_text_sid(title, 'size', '7.5')
      K.script_click_sid(title, 'IDOK')
      assert_equal 1, @q.dll_call_load_dialog(name), title
      assert_equal 'quimb_tpage2', $page, title
      assert_equal [0, note, 7.5], [@q.dll_call_get_global_int('iquimb_s_tab'), @q.dll_call_get_global_String('squimb_s_note'),
                                    @q.dll_call_get_global_double('rquimb_s_size')], title
      @q.dll_call_set_global_double('rquimb_s_size', 0)
    end
  end

  # A window of the library's own, by control identifier: the component browser's category
  # tree by an entry's text (its branch opened), its parts list by place, Place by its button.
  def test_the_component_browser_by_control_identifiers
    require File.join(SOURCE, 'examples/demo_library')
    Dir.mktmpdir('quimb-library-') do |root|
      DemoLibrary.install(@q, root)
      assert_equal true, @q.dll_call_select_component
      browser = 'Select Component to Place'
      K.script_choose_text(browser, 31009, 'Worktop')
      K.script_choose(browser, 31013, 0)
      K.script_click(browser, 31020)
      K.script_close(browser)
      K.pump_messages
      assert_equal 'worktop_3000', @q.dll_call_get_global_String('sff_skp_scomponent')
    end
  end

  # The Place Adjacent wizard and the model-attribute view run procedures of the scripts
  # named without a prefix; the scripts' stand-in records them as it records the rb_ ones,
  # with no failure said on the terminal.
  def test_the_scripts_stand_in_takes_the_procedures_named_without_a_prefix
    named = %w[check_selection_set set_place_adjacent_observers clear_place_adjacent_observers
               show_attributes_for_model]
    QuimbScripts.reset
    assert_output(nil, '') do
      named.each { |name| assert_nil QuimbScripts.rb_eval("#{QuimbScripts::PREFIX}#{name}") }
    end
    assert_equal named, QuimbScripts.calls.map(&:first)
    assert_output(nil, /no_such_procedure failed: NoMethodError/) do
      assert_raises(NoMethodError) { QuimbScripts.rb_eval("#{QuimbScripts::PREFIX}no_such_procedure") }
    end
  end

  def test_a_step_that_finds_nothing_fails_naming_the_window_and_the_control
    [[:script_click_sid, 'nmae'], [:script_choose_text_sid, 'kind', 'Roof'], [:script_spin_sid, 'count', 1, 3],
     [:script_set_text_sid, 'level', '3']].each { |hook, *arguments| K.send(hook, 'Quimb Controls', *arguments) }
    K.script_click_sid('Quimb Controls', 'IDCANCEL')
    assert_equal 2, @q.dll_call_load_dialog('quimb_controls')
    assert_equal ['input step: no control "nmae" in the window "Quimb Controls"',
                  'input step: no control "kind" with the entry "Roof" in the window "Quimb Controls"',
                  'input step: no control "count" with arrows 3 in the window "Quimb Controls"',
                  'input step: no control "level" with a number field in the window "Quimb Controls"'],
                 K.take_input_step_failures
  end

  def test_a_step_whose_window_never_opens_is_named_with_its_window
    K.script_click_sid('Quimb Contrls', 'IDOK')
    assert_equal 2, @q.dll_call_load_dialog('quimb_controls')
    assert_equal ['input step: no window "Quimb Contrls" for: click "IDOK"'], K.pending_input_step_failures
    K.clear_input_script
  end
end
