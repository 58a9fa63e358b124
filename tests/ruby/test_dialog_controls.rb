# The Ruby methods on the progress bars, image boxes and selection lists of an open
# dialog, end to end.
require 'tmpdir'
require 'fileutils'
ENV['QUIMBELORN_REGISTRY_DIR'] = Dir.mktmpdir('quimbelorn-registry')
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf(ENV['QUIMBELORN_REGISTRY_DIR']) }

class TestDialogControls < Minitest::Test
  include QuimbelornTestCase

  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))
  FIXTURES = File.join(SOURCE, 'tests/fixtures/controls')
  K = QuimbelornTest

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Controls', 0)
    @q.dll_call_set_application_folder(FIXTURES, nil)
    @q.dll_call_set_global_int('iulvo_use_zpl_only', 0)
    assert_equal 0, @q.dll_call_load_dialog('quimb_controls'), K.error_reports.inspect + K.debug_lines.last(5).inspect
  end

  def teardown
    super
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

  def test_selection_list_is_filled_and_read_by_its_commands
    list = lambda do |command, index = 0, value = nil|
      @q.dll_call_selection_list_box('quimb_controls', 'attrs', command, index, value)
    end
    assert_nil list.call('init')
    assert_equal 30, list.call('get_count')
    assert_equal true, list.call('get_check', 3)
    assert_equal 'Item 12', list.call('get_string', 3)
    assert_equal false, list.call('get_check', 4)
    assert_equal 30, list.call('set', 1, 'Width')
    assert_equal 31, list.call('set', 0, 'Height')
    assert_equal 'Height', list.call('get_string', 31)
    assert_equal false, list.call('get_check', 31)
    assert_nil list.call('set_check', 31, true)
    assert_equal true, list.call('get_check', 31)
    # An index given as text is read as a number; a row out of range reads as empty.
    assert_equal 'Width', list.call('get_string', '30')
    assert_equal '', list.call('get_string', 99)
    assert_equal false, list.call('get_check', -1)
    assert_nil list.call('sort')
    assert_includes errors, 'Command not known: sort quimb_controls attrs'
  end

  def test_selection_list_reports_missing_dialogs_and_other_controls
    assert_nil @q.dll_call_selection_list_box('quimb_nowhere', 'attrs', 'get_count', 0, nil)
    assert_includes errors, 'Dialog not found: quimb_nowhere attrs'
    assert_nil @q.dll_call_selection_list_box('quimb_controls', 'bar', 'get_count', 0, nil)
    assert_includes errors, 'Dialog item not found: quimb_controls bar'
    assert_nil @q.dll_call_selection_list_box('quimb_controls', 'attrs', nil, 0, nil)
    assert_raises(TypeError) { @q.dll_call_selection_list_box('quimb_controls', 'attrs', 'get_check', {}, nil) }
  end
end
