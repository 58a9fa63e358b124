# The road of one dialog through the real methods: loading by name, modal runs driven
# by input scripts, the values read back, modeless dialogs and the services on them.
require 'tmpdir'
require 'fileutils'
ENV['QUIMBELORN_REGISTRY_DIR'] = Dir.mktmpdir('quimbelorn-registry')
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf(ENV['QUIMBELORN_REGISTRY_DIR']) }

class TestDialogs < Minitest::Test
  include QuimbelornTestCase

  FIXTURES = File.join(ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__)), 'tests/fixtures/dialogs')
  K = QuimbelornTest

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Dialogs', 0)
    @q.dll_call_set_application_folder(FIXTURES, nil)
    K.clear_input_script
    K.clear_shown_windows
    @q.dll_call_set_global_String('squimb_name', 'Bob')
    @q.dll_call_set_global_double('rquimb_length', 1.23456789)
    @q.dll_call_set_global_bool('bquimb_flag', false)
    @q.dll_call_set_global_int('iquimb_unit', 10)
    @q.dll_call_set_global_int('iquimb_side', 2)
    @q.dll_call_set_global_int('iquimb_colour', 3)
    @q.dll_call_set_global_int('iquimb_pick', 0)
  end

  def teardown
    super
    %w[quimb_palette quimb_palette2 quimb_closer quimb_sized].each { |n| @q.dll_call_unload_dialog(n) }
    K.clear_input_script
  end

  def errors
    K.error_reports.map { |r| r[:message] }
  end

  def test_ok_stores_the_values_and_returns_1
    K.script_set_text_sid('Quimb Setup', 'name', 'Alice')
    K.script_click_sid('Quimb Setup', 'flag')
    K.script_choose_sid('Quimb Setup', 'unit', 0)
    K.script_click_sid('Quimb Setup', 'right')
    K.script_choose_sid('Quimb Setup', 'colour', 0)
    K.script_click_sid('Quimb Setup', 'IDOK')
    assert_equal 1, @q.dll_call_load_dialog('quimb_setup'), errors.inspect
    assert_equal 0, K.pending_input_steps
    assert_equal 'Alice', @q.dll_call_get_global_String('squimb_name')
    assert_equal true, @q.dll_call_get_global_bool('bquimb_flag')
    assert_equal 0, @q.dll_call_get_global_int('iquimb_unit')
    assert_equal 3, @q.dll_call_get_global_int('iquimb_side')
    assert_equal 1, @q.dll_call_get_global_int('iquimb_colour')
    # The real was shown with six digits but not edited: its precision is kept.
    assert_equal 1.23456789, @q.dll_call_get_global_double('rquimb_length')
    assert_includes QuimbScripts.calls, %w[rb_setup_done quimb_setup]
    assert_equal false, @q.dll_call_is_dialog_up('quimb_setup')
  end
end

class TestDialogs
  def test_cancel_and_the_close_box_return_2_and_still_store
    K.script_set_text_sid('Quimb Setup', 'name', 'Carol')
    K.script_click_sid('Quimb Setup', 'IDCANCEL')
    assert_equal 2, @q.dll_call_load_dialog('quimb_setup')
    assert_equal 'Carol', @q.dll_call_get_global_String('squimb_name')
    assert_includes QuimbScripts.calls, %w[rb_setup_cancelled]
    refute_includes QuimbScripts.calls, %w[rb_setup_done quimb_setup]

    K.script_set_text_sid('Quimb Setup', 'length', '2.5')
    K.script_close('Quimb Setup')
    assert_equal 2, @q.dll_call_load_dialog('quimb_setup')
    assert_equal 2.5, @q.dll_call_get_global_double('rquimb_length')
  end

  def test_enter_runs_the_cr_command_and_leaves_the_dialog_open
    K.script_key_on_sid('Quimb Setup', 'name', 0x0D)
    K.script_eval('Quimb Setup', "$setup_up = Quimbelorn.new.dll_call_is_dialog_up('quimb_setup')")
    K.script_click_sid('Quimb Setup', 'IDOK')
    assert_equal 1, @q.dll_call_load_dialog('quimb_setup')
    assert_includes QuimbScripts.calls, %w[rb_name_entered name]
    assert_equal true, $setup_up
  end

  def test_bad_names_and_missing_files_fail
    assert_equal 2, @q.dll_call_load_dialog('nounderscore')
    assert errors.any? { |e| e.include?("Dialog name must contain an underscore: appl_name: 'nounderscore'") }
    assert_equal 2, @q.dll_call_load_dialog('quimb_missing')
    assert_equal '', @q.dll_call_get_current_dialog
  end

  def test_definition_files_by_path_and_from_the_temporary_folder
    path = File.join(K.temporary_directory, 'quimb_elsewhere.dcl')
    File.write(path, "quimb_elsewhere : dialog { label = \"Elsewhere\"; ok_cancel; }\n")
    K.script_click_sid('Elsewhere', 'IDOK')
    assert_equal 1, @q.dll_call_load_dialog_special('quimb_elsewhere', path, 'host')
    File.write(File.join(K.temporary_directory, 'tmp_probe.dcl'), "tmp_probe : dialog { label = \"Probe\"; ok_cancel; }\n")
    K.script_click_sid('Probe', 'IDCANCEL')
    assert_equal 2, @q.dll_call_load_dialog('tmp_probe')
  ensure
    File.delete(path) if path && File.exist?(path)
  end

  def test_a_modeless_dialog_stays_open_and_is_reused
    assert_equal 0, @q.dll_call_load_dialog('quimb_palette')
    handle = K.dialog_handle('quimb_palette')
    refute_nil handle
    assert_equal 0, @q.dll_call_load_dialog('quimb_palette')
    assert_equal handle, K.dialog_handle('quimb_palette')
    assert_equal 'quimb_palette', @q.dll_call_get_current_dialog
    K.script_choose_sid('Quimb Palette', 'pick', 1)
    K.pump_messages
    assert_equal 2, @q.dll_call_get_global_int('iquimb_pick')
    assert_includes QuimbScripts.calls, %w[rb_picked pick]
    assert_equal true, @q.dll_call_unload_dialog('quimb_palette')
    assert_equal false, @q.dll_call_is_dialog_up('quimb_palette')
    assert_equal false, @q.dll_call_unload_dialog('quimb_palette')
  end

  def test_a_pointer_sequence_opens_a_combo_list_and_chooses_from_it
    @q.dll_call_set_global_int('iquimb_pick', 2)
    @q.dll_call_load_dialog('quimb_palette')
    left, top, right, bottom = K.control_client_rect('quimb_palette', 'pick')
    middle = (top + bottom) / 2
    # Pressed on the field, dragged down onto the list's first entry and let go there.
    K.script_pointer('Quimb Palette', [[:move, left + 10, middle], [:press, left + 10, middle], [:wait, 100],
                                       [:move, left + 10, bottom + 5], [:release, left + 10, bottom + 5]])
    K.pump_messages
    assert_equal 1, @q.dll_call_get_global_int('iquimb_pick')
    assert_includes QuimbScripts.calls, %w[rb_picked pick]
    # A click on the arrow opens the list again; a click beside the dialog closes it, choosing nothing.
    QuimbScripts.reset
    K.script_pointer('Quimb Palette', [[:click, right - 6, middle], [:click, right + 200, bottom + 200]])
    K.pump_messages
    assert_equal 1, @q.dll_call_get_global_int('iquimb_pick')
    assert_empty QuimbScripts.calls
    assert_raises(ArgumentError) { K.script_pointer('Quimb Palette', [[:hop, 1, 2]]) }
  end

  def test_a_dialog_of_a_class_closes_the_older_one
    @q.dll_call_load_dialog('quimb_palette')
    @q.dll_call_load_dialog('quimb_palette2')
    assert_equal false, @q.dll_call_is_dialog_up('quimb_palette')
    assert_equal true, @q.dll_call_is_dialog_up('quimb_palette2')
  end

  # The library sees only nil; the scripts' rb_eval names the procedure and its error.
  def test_a_procedure_that_raises_is_reported_on_standard_error_and_the_dialog_goes_on
    def QuimbScripts.rb_picked(_sid)
      raise ArgumentError, 'no such layer'
    end
    @q.dll_call_load_dialog('quimb_palette')
    K.script_choose_sid('Quimb Palette', 'pick', 1)
    assert_output(nil, /QuimbScripts.rb_eval: rb_picked failed: ArgumentError: no such layer/) { K.pump_messages }
    assert_equal 2, @q.dll_call_get_global_int('iquimb_pick')
    assert_equal true, @q.dll_call_is_dialog_up('quimb_palette')
  ensure
    QuimbScripts.singleton_class.send(:remove_method, :rb_picked)
  end

  def test_a_command_that_closes_its_own_dialog_ends_its_list
    def QuimbScripts.rb_close_me
      Quimbelorn.new.dll_call_unload_dialog('quimb_closer')
    end
    @q.dll_call_load_dialog('quimb_closer')
    K.script_choose_sid('Quimb Closer', 'pick', 0)
    K.pump_messages
    assert_equal false, @q.dll_call_is_dialog_up('quimb_closer')
    refute_includes QuimbScripts.calls, %w[rb_after_close]
  ensure
    QuimbScripts.singleton_class.send(:remove_method, :rb_close_me)
  end

  def test_services_on_an_open_dialog
    @q.dll_call_load_dialog('quimb_palette2')
    assert_nil @q.dll_call_set_item_text('quimb_palette2', 'note', 'Changed')
    assert_equal 'Changed', K.control_text('quimb_palette2', 'note')
    assert_nil @q.dll_call_set_dialog_title('quimb_palette2', 'Renamed')
    K.script_click_sid('Renamed', 'IDOK')
    K.pump_messages
    assert_equal false, @q.dll_call_is_dialog_up('quimb_palette2')
    assert_equal true, @q.dll_call_enable_control('quimb_palette2', 'note', false)
    @q.dll_call_set_item_text('quimb_gone', 'note', 'x')
    assert_includes errors, "Dialog not found for dll_call_set_item_text: 'quimb_gone' sid: 'note'"
    assert_equal true, @q.dll_call_update_dialog('quimb_gone')
    assert_equal false, @q.dll_call_dialog_do_getvals('quimb_gone')
  end
end

class TestDialogs
  CTRL = 2

  def test_keys_pressed_and_text_typed_as_a_person_reach_the_dialog
    K.script_key_on_sid('Quimb Setup', 'name', 'A'.ord, CTRL)
    K.script_type_keys('Quimb Setup', 'Zoë Ünal')
    K.script_press_key('Quimb Setup', 0x0D)
    K.script_click_sid('Quimb Setup', 'IDOK')
    assert_equal 1, @q.dll_call_load_dialog('quimb_setup'), errors.inspect
    assert_equal 'Zoë Ünal', @q.dll_call_get_global_String('squimb_name')
    assert_includes QuimbScripts.calls, %w[rb_name_entered name]
  end

  def test_a_step_for_a_control_that_is_not_there_fails_naming_both
    K.script_click_sid('Quimb Setup', 'no_such_control')
    @q.dll_call_load_dialog('quimb_setup')
    failures = K.take_input_step_failures
    assert_equal 1, failures.size
    assert_includes failures.first, '"no_such_control"'
    assert_includes failures.first, '"Quimb Setup"'
  end
end
