# Dialogs a person sees and answers on the test run's X server: what the screen shows is
# the renderer's pixels; a modeless dialog runs its procedures on a click while the
# script sleeps and leaves the screen when closed; a combo box drops its list over the
# dialog and a click there chooses; a modal dialog waits for the person, whose typed
# letters (German ones too) and ticks reach the bound variables.
if ENV['QUIMBELORN_TEST_DISPLAY']
  ENV['DISPLAY'] = ENV['QUIMBELORN_TEST_DISPLAY']
else
  ENV.delete('QUIMBELORN_DISPLAY')
  ENV['QUIMBELORN_HEADLESS'] = '1'
end
require 'test_helper'
require 'fileutils'
require 'shellwords'
require 'timeout'
require 'desktop_helper'

class DisplayDialogsTest < Minitest::Test
  include QuimbelornTestCase
  include DesktopHelper

  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))
  # Longer than any answer takes on a busy machine; only a fault waits this long.
  DEADLINE = 30

  def setup
    skip 'no X server for the display tests' unless ENV['QUIMBELORN_TEST_DISPLAY']
    super
    @appl = Dir.mktmpdir('quimbelorn-display-appl')
    FileUtils.mkdir_p(File.join(@appl, 'appl'))
    %w[comm quimb].each { |a| FileUtils.cp_r(File.join(SOURCE, 'examples', 'appl', a), File.join(@appl, 'appl')) }
    FileUtils.cp(File.join(SOURCE, 'tests', 'fixtures', 'display', 'quimb', 'dcl', 'quimb_live.dcl'),
                 File.join(@appl, 'appl', 'quimb', 'dcl'))
    @q.dll_call_init('QuimbScripts.', 'Display Vendor', 'Quimbelorn', 0)
    @q.dll_call_set_application_folder(@appl, nil)
    @people = []
  end

  def teardown
    # Dialogs open at the same place: one left open would lie over the next test's.
    %w[quimb_live quimb_demo_palette].each { |name| @q.dll_call_unload_dialog(name) } if @q
    @people&.each do |pid|
      Process.kill('TERM', pid)
      Process.wait(pid)
    rescue Errno::ESRCH, Errno::ECHILD
      nil
    end
    FileUtils.rm_rf(@appl) if @appl
  end

  # xdotool's commands for a click where a person would click the control.
  def click_on(dialog, sid)
    x, y = QuimbelornTest.control_screen_centre(dialog, sid)
    raise "no control #{sid} in #{dialog}" unless x

    "xdotool mousemove --sync #{x} #{y} click 1"
  end

  # A person at the keyboard and mouse: the shell commands run once the window with the
  # title is on the screen and has the keys. xdotool reads the text it types in the
  # locale's encoding, so it runs in a UTF-8 one whatever the run's locale is.
  def person(title, commands)
    script = "xdotool search --sync --onlyvisible --name '^#{title}$' windowfocus --sync && #{commands.join(' && ')}"
    @people << Process.spawn({ 'LC_ALL' => 'C.UTF-8' }, 'sh', '-c', script, out: File::NULL)
  end

  # The keyboard of a German desktop, so that xdotool types its letters with the keys
  # that carry them (it would otherwise bind each one to a spare key for a moment, and
  # a client that reads the keymap a moment later finds the key empty again).
  def with_german_keyboard
    assert system('setxkbmap', 'de'), 'the X server takes the German layout'
    yield
  ensure
    system('setxkbmap', 'us')
  end

  def test_a_modeless_dialog_opened_from_ruby_shows_the_rendered_pixels_on_the_screen
    assert_equal 0, @q.dll_call_load_dialog('quimb_live')
    window = wait_until { visible_window('Live palette') }
    refute_nil window, 'the palette is on the screen'

    rendered = File.join(Dir.tmpdir, 'live_render.png')
    shot = File.join(Dir.tmpdir, 'live_screen.png')
    handle = QuimbelornTest.dialog_handle('quimb_live')
    same = wait_until do
      next false unless QuimbelornTest.render_window_png(handle, rendered) && system('import', '-window', window, shot)

      rw, rh = IO.popen(['identify', '-format', '%w %h', rendered], &:read).split.map(&:to_i)
      sw, sh = IO.popen(['identify', '-format', '%w %h', shot], &:read).split.map(&:to_i)
      side = (rw - sw) / 2
      crop = File.join(Dir.tmpdir, 'live_client.png')
      system('convert', rendered, '-crop', "#{sw}x#{sh}+#{side}+#{rh - sh - side}", '+repage', crop)
      IO.popen(['compare', '-metric', 'AE', crop, shot, File::NULL], err: %i[child out], &:read).strip == '0'
    end
    assert same, 'the screen shows the rendered client area pixel for pixel'
  end

  def test_a_modeless_dialog_runs_its_procedure_on_a_click_while_ruby_sleeps_and_leaves_the_screen_when_closed
    [['IDOK', 'its OK button'], ['IDCANCEL', 'its Cancel button']].each do |closer, how|
      QuimbScripts.reset
      assert_equal 0, @q.dll_call_load_dialog('quimb_live')
      refute_nil wait_until { visible_window('Live palette') }, 'the palette is on the screen'
      person('Live palette', [click_on('quimb_live', 'ring')])
      assert wait_until { QuimbScripts.calls.include?(%w[rb_live_pressed ring]) },
             "a click on Ring runs its procedure while the script sleeps (before closing by #{how})"

      person('Live palette', [click_on('quimb_live', closer)])
      assert wait_until { !@q.dll_call_is_dialog_up('quimb_live') }, "#{how} closes the palette"
      assert wait_until { visible_window('Live palette').nil? }, "closed by #{how}, the palette leaves the screen"
    end
  end

  # The top-level X windows, the topmost first, with their place on the screen.
  def screen_windows
    IO.popen(%w[xwininfo -root -children], err: File::NULL, &:read).lines.filter_map do |line|
      next unless (m = line.match(/^\s+(0x\h+) .*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$/))

      { id: m[1], width: m[2].to_i, height: m[3].to_i, x: m[4].to_i, y: m[5].to_i }
    end
  end

  def shown_pop_up?(id)
    facts = IO.popen(['xwininfo', '-id', id], err: File::NULL, &:read)
    facts.include?('Map State: IsViewable') && facts.include?('Override Redirect State: yes')
  end

  def test_a_combo_boxs_drop_down_opens_over_the_dialog_and_a_click_chooses_an_entry
    title = 'Quimbelorn Palette'
    assert_equal 0, @q.dll_call_load_dialog('quimb_demo_palette')
    palette = wait_until { visible_window(title) }
    refute_nil palette, 'the palette is on the screen'
    x, y = QuimbelornTest.control_screen_centre('quimb_demo_palette', 'layer')
    person(title, ["xdotool mousemove --sync #{x} #{y} click 1"])
    # The list of Walls, Doors and Windows, below the field and above the dialog.
    list = wait_until do
      screen_windows.find { |w| w[:y] > y && w[:x] <= x && x < w[:x] + w[:width] && shown_pop_up?(w[:id]) }
    end
    refute_nil list, 'the drop-down list is on the screen below the field'
    order = screen_windows.map { |w| w[:id].hex }
    assert_operator order.index(list[:id].hex), :<, order.index(palette.to_i), 'the list lies over the dialog'

    # The entries are sorted: Doors comes first, a few pixels below the list's top.
    assert system('xdotool', 'mousemove', '--sync', (list[:x] + list[:width] / 3).to_s, (list[:y] + 5).to_s,
                  'click', '1'), 'xdotool clicks the first entry'
    assert wait_until { QuimbelornTest.control_text('quimb_demo_palette', 'layer') == 'Doors' }, 'Doors is chosen'
    assert wait_until { !shown_pop_up?(list[:id]) }, 'the list leaves the screen'
    assert wait_until { QuimbScripts.calls.any? { |call| call.first == 'rb_demo_layer' } },
           "the combo box's procedure ran"
  end

  def test_a_modal_dialog_waits_for_the_person_and_keeps_what_they_typed_and_ticked
    typed = "K\u00FCchenzeile Gr\u00FC\u00DFe \u00C4rger \u00F6fter"
    @q.dll_call_preset_global_String('squimb_demo_project', 'g', 'Kitchen', 0)
    @q.dll_call_preset_global_bool('bquimb_demo_grid', 'g', false, 0)
    title = 'Quimbelorn Demo Setup'
    # The person starts once the dialog is up (an input step runs when it opens), from
    # where its controls are on the screen then.
    $display_person = lambda do
      person(title, [click_on('quimb_demo_setup', 'project'), 'xdotool key ctrl+a',
                     "xdotool type --delay 20 #{Shellwords.escape(typed)}", click_on('quimb_demo_setup', 'grid'),
                     click_on('quimb_demo_setup', 'IDOK')])
    end
    QuimbelornTest.script_eval(title, '$display_person.call')
    result = with_german_keyboard { Timeout.timeout(DEADLINE) { @q.dll_call_load_dialog('quimb_demo_setup') } }
    assert_equal 1, result, 'the dialog waited for the person and ended with OK'
    assert_equal typed, @q.dll_call_get_global_String('squimb_demo_project'), 'the typed text, letter for letter'
    assert_equal true, @q.dll_call_get_global_bool('bquimb_demo_grid'), 'the ticked check box'
    assert_nil visible_window(title), 'the dialog left the screen'
  end
end
