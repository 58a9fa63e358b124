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
  end

  def teardown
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
