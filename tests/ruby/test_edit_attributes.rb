# The edit attributes dialog from the scripts' side: the scripts put the selection's
# values into the edit variables, the user edits them, and the scripts store them back.
require 'tmpdir'
require 'fileutils'
ENV['QUIMBELORN_REGISTRY_DIR'] = Dir.mktmpdir('quimbelorn-registry')
# A temporary folder of this test's own: the dialog's definition file is written there.
ENV['QUIMBELORN_TEMP'] = Dir.mktmpdir('quimbelorn-temp')
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf([ENV['QUIMBELORN_REGISTRY_DIR'], ENV['QUIMBELORN_TEMP']]) }

# The scripts' two halves of an edit: selection to variables before the dialog, variables
# to selection after it.
module QuimbScripts
  DICTIONARY = 'kvs_component_attributes'.freeze

  def self.rb_set_globals_for_all_attributes
    @calls << ['rb_set_globals_for_all_attributes']
    q = Quimbelorn.new
    instance = Sketchup.active_model.selection.first
    q.dll_call_set_global_String('sedit_attribute_maker', instance.get_attribute(DICTIONARY, 'maker', ''))
    q.dll_call_set_global_int('iedit_attribute_pieces', instance.get_attribute(DICTIONARY, 'pieces', 0))
    q.dll_call_set_global_bool('bedit_attribute_painted', instance.get_attribute(DICTIONARY, 'painted', false))
    q.dll_call_set_global_double('redit_attribute_price', instance.get_attribute(DICTIONARY, 'price', 0.0))
  end

  def self.show_attributes_for_model
    @calls << ['show_attributes_for_model']
    Quimbelorn.new.dll_call_set_global_String('squimb_model_attributes', 'maker = Old')
  end

  def self.store_edited_values
    q = Quimbelorn.new
    Sketchup.active_model.selection.each do |instance|
      instance.set_attribute(DICTIONARY, 'maker', q.dll_call_get_global_String('sedit_attribute_maker'))
      instance.set_attribute(DICTIONARY, 'pieces', q.dll_call_get_global_int('iedit_attribute_pieces'))
      instance.set_attribute(DICTIONARY, 'painted', q.dll_call_get_global_bool('bedit_attribute_painted'))
      instance.set_attribute(DICTIONARY, 'price', q.dll_call_get_global_double('redit_attribute_price'))
    end
  end
end

class TestEditAttributes < Minitest::Test
  include QuimbelornTestCase

  FIXTURES = File.join(ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__)), 'tests/fixtures/dialogs')
  K = QuimbelornTest
  TITLE = 'Edit  Attributes'.freeze

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Edit', 0)
    @q.dll_call_set_application_folder(FIXTURES, nil)
    K.clear_input_script
    K.clear_shown_windows
    K.clear_captures
    @model = Sketchup::Model.new
    Sketchup.active_model = @model
    store('maker' => { 'title' => 'Maker', 'format' => 'Text', 'allow_view' => true, 'allow_edit' => true },
          'pieces' => { 'title' => 'Pieces', 'format' => 'Numeric', 'decimals' => 0, 'allow_edit' => true },
          'painted' => { 'title' => 'Painted', 'format' => 'Boolean', 'allow_edit' => true },
          'price' => { 'title' => 'Price', 'format' => 'Currency', 'decimals' => 2, 'allow_edit' => true })
    @instance = Sketchup::ComponentInstance.new('cabinet')
    @instance.set_attribute(QuimbScripts::DICTIONARY, 'maker', 'Old')
    @instance.set_attribute(QuimbScripts::DICTIONARY, 'pieces', 3)
    @model.selection.add(@instance)
  end

  def teardown
    super
    K.clear_input_script
  end

  def store(definitions)
    dictionary = 'kvs_attribute_definitions'
    definitions.each_with_index do |(name, properties), k|
      @model.set_attribute(dictionary, "kvs_attr_def_#{k}", name)
      properties.each { |key, value| @model.set_attribute(dictionary, "#{name}; #{key}", value) }
    end
    @model.set_attribute(dictionary, 'kvs_attr_definitions', definitions.size)
  end

  def edit_in_dialog(sid, text)
    K.script_eval(TITLE, "Quimbelorn.new.dll_call_set_item_text('tmp_edit_attributes', #{sid.inspect}, #{text.inspect})")
  end

  def errors
    K.error_reports.map { |r| r[:message] }
  end

  def test_ok_stores_the_edited_values_into_the_selection
    edit_in_dialog('maker', 'Acme')
    edit_in_dialog('price', '12.5')
    K.script_click(TITLE, 1)
    assert_equal true, @q.dll_call_quimb_edit_attributes(1), errors.inspect
    assert_equal 0, K.pending_input_steps
    assert_includes QuimbScripts.calls, ['rb_set_globals_for_all_attributes']
    QuimbScripts.store_edited_values
    assert_equal 'Acme', @instance.get_attribute(QuimbScripts::DICTIONARY, 'maker')
    assert_equal 12.5, @instance.get_attribute(QuimbScripts::DICTIONARY, 'price')
    # The integer box has no sid: the scripts cannot reach it, the user can.
    assert_equal 3, @instance.get_attribute(QuimbScripts::DICTIONARY, 'pieces')
    assert_equal false, @instance.get_attribute(QuimbScripts::DICTIONARY, 'painted')
  end

  def test_the_system_menu_shows_the_model_attributes
    K.script_choose_system_menu(TITLE, 'Show Model Attributes')
    K.script_close('Query')
    K.script_click(TITLE, 2)
    assert_equal false, @q.dll_call_quimb_edit_attributes(1), errors.inspect
    assert_equal 0, K.pending_input_steps
    assert_includes QuimbScripts.calls, ['show_attributes_for_model']
    assert_equal ['Query', TITLE], K.shown_windows.select { |w| w[:kind] == 'dialog' }.map { |w| w[:title] }
  end

  # Every name has its own control and variable: a comma, a quote, a line break or a
  # trailing backslash neither breaks the generated definition nor sends the edit to
  # another attribute's variable.
  def test_each_hostile_name_edits_its_own_variable
    names = ['width, left', 'the "best" one', "two\r\nlines", 'slash\\', 'slash', 'x"); rb_evil("']
    store(names.to_h { |name| [name, { 'title' => 'T', 'format' => 'Text', 'allow_view' => true, 'allow_edit' => true }] })
    names.each { |name| @q.dll_call_set_global_String("sedit_attribute_#{name}", 'before') }
    names.each_with_index { |name, i| edit_in_dialog(name, "edit #{i}") }
    K.script_click(TITLE, 1)
    assert_equal true, @q.dll_call_quimb_edit_attributes(1), errors.inspect
    assert_equal 0, K.pending_input_steps
    assert_empty errors.grep(/DCL ERROR/)
    names.each_with_index do |name, i|
      assert_equal "edit #{i}", @q.dll_call_get_global_String("sedit_attribute_#{name}"), name
    end
    refute_includes QuimbScripts.calls, ['rb_evil']
  end

  def test_cancel_keeps_the_values
    edit_in_dialog('maker', 'Acme')
    K.script_click(TITLE, 2)
    assert_equal false, @q.dll_call_quimb_edit_attributes(1), errors.inspect
    QuimbScripts.store_edited_values
    assert_equal 'Old', @instance.get_attribute(QuimbScripts::DICTIONARY, 'maker')
  end
end
