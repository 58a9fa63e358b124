# The scripts' wait dialog: opened by the first status, kept while statuses come,
# closed by an empty status.
require 'test_helper'

class TestWaitDialog < Minitest::Test
  include QuimbelornTestCase

  def openings
    QuimbelornTest.shown_windows.count { |window| window[:kind] == 'modeless dialog' }
  end

  def test_one_dialog_from_first_status_to_empty_status
    QuimbelornTest.clear_shown_windows
    assert_nil @q.dll_call_sleep_dialog('Nothing open', '', 0)
    assert_equal 0, openings
    @q.dll_call_sleep_dialog('Exporting', 'Step 1', 10)
    @q.dll_call_sleep_dialog('Ignored', 'Step 2', 60)
    assert_equal [{ kind: 'modeless dialog', title: 'Exporting' }],
                 QuimbelornTest.shown_windows.map { |window| window.slice(:kind, :title) }
    @q.dll_call_sleep_dialog('', '', 0)
    @q.dll_call_sleep_dialog('Again', 'Step 1', 10)
    assert_equal 2, openings
    @q.dll_call_sleep_dialog('', '', 0)
  end
end
