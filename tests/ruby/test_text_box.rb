# The scripts' text box: shown modally over the host's window, searched and closed by the user.
require 'test_helper'

class TestTextBox < Minitest::Test
  include QuimbelornTestCase

  SEARCH = 45_090
  FIND = 45_064

  def test_show_text_box_runs_a_modal_box_and_returns_nil
    QuimbelornTest.clear_shown_windows
    QuimbelornTest.script_set_text('Parts', SEARCH, 'Bolt')
    QuimbelornTest.script_click('Parts', FIND)
    QuimbelornTest.script_set_text('Parts', SEARCH, 'washer')
    QuimbelornTest.script_click('Parts', FIND)
    QuimbelornTest.script_click('Parts', 1)
    text = (1..300).map { |i| "part #{i}" }.join("\n") + "\nbolt M8\n"
    assert_nil @q.dll_call_show_text_box(text, 'Parts')
    assert_equal 0, QuimbelornTest.pending_input_steps
    shown = QuimbelornTest.shown_windows.map { |window| window.slice(:kind, :title, :text) }
    assert_equal [{ kind: 'message box', title: 'Find Text', text: "Text: 'washer' not found in List" },
                  { kind: 'dialog', title: 'Parts', text: '' }], shown
  end

  def test_an_untitled_text_takes_its_first_line_as_title
    QuimbelornTest.clear_shown_windows
    QuimbelornTest.script_close('Summary')
    assert_nil @q.dll_call_show_text_box("Summary\r\n3 parts", '')
    assert_equal [['dialog', 'Summary']], QuimbelornTest.shown_windows.map { |window| [window[:kind], window[:title]] }
  end
end
