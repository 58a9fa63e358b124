# The demo on a desktop (the test run's X server): it shows each of its dialogs, says in
# the terminal what it waits for, and goes on only once the person has closed it.
require 'io/wait'
require 'minitest/autorun'
require 'rbconfig'
require 'tmpdir'
require 'desktop_helper'

class DisplayDemoTest < Minitest::Test
  include DesktopHelper

  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))
  # Longer than any step takes on a busy machine; only a fault waits this long.
  DEADLINE = 60

  def setup
    skip 'no X server for the display tests' unless ENV['QUIMBELORN_TEST_DISPLAY']
    ENV['DISPLAY'] = ENV['QUIMBELORN_TEST_DISPLAY']  # for xdotool and the demo
  end

  # The next line the demo prints that matches, or nil when it ended or the deadline came.
  def line_matching(output, pattern, said)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + DEADLINE
    loop do
      left = deadline - Process.clock_gettime(Process::CLOCK_MONOTONIC)
      return nil if left <= 0 || !output.wait_readable(left)

      line = output.gets
      return nil unless line

      said << line
      return line if line.match?(pattern)
    end
  end

  # Whether the demo prints nothing more than the names of its pictures.
  def waiting?(output, said)
    while output.wait_readable(0)
      line = output.gets
      return false unless line

      said << line
      return false unless line.start_with?('  rendered to ')
    end
    true
  end

  def test_the_demo_waits_at_each_dialog_until_the_person_closes_it
    includes = $LOAD_PATH.select do |dir|
      Dir.glob(File.join(dir, 'QuimbelornTest.*')).any? || File.exist?(File.join(dir, 'sketchup.rb'))
    end
    Dir.mktmpdir('quimbelorn-demo-out') do |out|
      world = { 'QUIMBELORN_DEMO_OUT' => out, 'QUIMBELORN_HEADLESS' => nil }
      command = [RbConfig.ruby, *includes.map { |dir| "-I#{dir}" }, File.join(SOURCE, 'examples', 'demo.rb')]
      said = []
      IO.popen(world, command, err: %i[child out]) do |demo|
        ['Quimbelorn Demo Setup', 'Quimbelorn Palette', 'Define Quimbelorn Attributes',
         'Select Component to Place'].each do |title|
          refute_nil line_matching(demo, /^Waiting for you at "#{Regexp.escape(title)}": \S/, said),
                     "the demo says it waits at #{title}:\n#{said.join}"
          window = wait_until { visible_window(title) }
          refute_nil window, "#{title} is on the screen"
          assert waiting?(demo, said), "the demo waits while #{title} is open:\n#{said.join}"
          assert system('timeout', DEADLINE.to_s, 'xdotool', 'windowfocus', '--sync', window), 'the window takes the keys'
          assert system('xdotool', 'key', 'Escape'), 'the person closes it with Escape'
          assert wait_until { visible_window(title).nil? }, "#{title} leaves the screen"
        end
        refute_nil line_matching(demo, /^Report PDF:/, said), "the demo goes on to its end:\n#{said.join}"
      end
      assert $?.success?, said.join
    end
  end
end
