# The host's main window: handed over by handle, or found by its title, and focused.
require 'test_helper'
require 'tmpdir'

class TestHostWindow < Minitest::Test
  include QuimbelornTestCase

  def teardown
    @windows.to_a.each { |w| QuimbelornTest.destroy_window(w) }
  end

  def window(title)
    (@windows ||= []) << QuimbelornTest.create_window(title)
    @windows.last
  end

  def test_a_handed_over_window_is_the_host_window_while_it_exists
    host = window('Host')
    other = window('Other')
    assert_nil @q.dll_call_set_sketchup_window_from_hwnd(host)
    assert_equal true, @q.dll_call_set_sketchup_focus
    assert_equal host, QuimbelornTest.focus_window
    QuimbelornTest.destroy_window(host)
    @q.dll_call_set_sketchup_focus
    assert_equal other, QuimbelornTest.focus_window
  end

  def test_the_search_finds_the_window_titled_as_the_host
    window('Unrelated')
    host = window('Model.skp - SketchUp')
    window('In front')
    assert_nil @q.dll_call_set_sketchup_window(nil)
    @q.dll_call_set_sketchup_focus
    assert_equal host, QuimbelornTest.focus_window
  end

  def test_windows_render_to_png
    path = File.join(Dir.tmpdir, 'quimbelorn_host_window.png')
    assert QuimbelornTest.render_window_png(window('Rendered'), path)
    assert_equal "\x89PNG".b, File.binread(path, 4)
  end
end
