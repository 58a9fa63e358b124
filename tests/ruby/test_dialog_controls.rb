# The Ruby methods on the progress bars and image boxes of an open dialog, end to end.
require 'tmpdir'
require 'fileutils'
ENV['QUIMBELORN_REGISTRY_DIR'] = Dir.mktmpdir('quimbelorn-registry')
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf(ENV['QUIMBELORN_REGISTRY_DIR']) }

class TestDialogControls < Minitest::Test
  include QuimbelornTestCase

  FIXTURES = File.join(ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__)), 'tests/fixtures/controls')
  K = QuimbelornTest

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Controls', 0)
    @q.dll_call_set_application_folder(FIXTURES, nil)
    @q.dll_call_set_global_int('iulvo_use_zpl_only', 0)
    assert_equal 0, @q.dll_call_load_dialog('quimb_controls'), K.error_reports.inspect + K.debug_lines.last(5).inspect
  end

  def teardown
    @q.dll_call_unload_dialog('quimb_controls')
  end

  def errors
    K.error_reports.map { |r| r[:message] }
  end

  def test_set_progress_sets_the_title_and_reports_missing_dialogs_and_controls
    assert_nil @q.dll_call_set_progress('quimb_controls', 'bar', 'Halfway', 0, 200, 100)
    assert_equal 'quimb_controls', @q.dll_call_get_current_dialog
    assert_nil @q.dll_call_set_progress('quimb_nowhere', 'bar', 'T', 0, 10, 5)
    assert_includes errors, 'Dialog not found: quimb_nowhere'
    assert_equal false, @q.dll_call_set_progress('quimb_controls', 'note', 'T', 0, 10, 5)
    # Numbers are converted leniently: a text is read as a number, nil as 0.
    assert_nil @q.dll_call_set_progress('quimb_controls', 'bar', 'T', '3', nil, 5)
    assert_raises(TypeError) { @q.dll_call_set_progress('quimb_controls', 'bar', 'T', {}, 10, 5) }
  end

  def test_load_image_ignores_missing_dialogs_and_controls
    assert_nil @q.dll_call_load_image('quimb_controls', 'picture', 'quimb', 'swatch.png')
    assert_nil @q.dll_call_load_image('quimb_nowhere', 'picture', 'quimb', 'swatch.png')
    assert_nil @q.dll_call_load_image('quimb_controls', 'bar', 'quimb', 'swatch.png')
    assert_nil @q.dll_call_load_image('quimb_controls', 'picture', 'quimb', 42)
    assert_nil @q.dll_call_load_image(nil, nil, nil, nil)
  end
end
