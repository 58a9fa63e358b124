# Dialogs a person sees on the test run's X server: a modeless dialog opened from Ruby
# appears and shows the renderer's pixels while the script waits.
if ENV['QUIMBELORN_TEST_DISPLAY']
  ENV['DISPLAY'] = ENV['QUIMBELORN_TEST_DISPLAY']
else
  ENV.delete('QUIMBELORN_DISPLAY')
  ENV['QUIMBELORN_HEADLESS'] = '1'
end
require 'test_helper'
require 'fileutils'
require 'timeout'

class DisplayDialogsTest < Minitest::Test
  include QuimbelornTestCase

  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))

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
  end

  def teardown
    FileUtils.rm_rf(@appl) if @appl
  end

  # Polls until the block gives a true value or the deadline passes.
  def wait_until(seconds = 10)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + seconds
    loop do
      value = yield
      return value if value
      return nil if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline

      sleep 0.02
    end
  end

  def visible_window(title)
    id = IO.popen(['xdotool', 'search', '--onlyvisible', '--name', "^#{title}$"], err: File::NULL, &:read)
    id.split.first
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
end
