# What the tests on the test run's X server share: polling with a deadline (the test
# class's DEADLINE unless told) and finding a shown window by its title.
module DesktopHelper
  # Polls until the block gives a true value or the deadline passes.
  def wait_until(seconds = self.class::DEADLINE)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + seconds
    loop do
      value = yield
      return value if value
      return nil if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline

      sleep 0.02
    end
  end

  # The X window id of the visible window with exactly this title, or nil.
  def visible_window(title)
    id = IO.popen(['xdotool', 'search', '--onlyvisible', '--name', "^#{title}$"], err: File::NULL, &:read)
    id.split.first
  end
end
