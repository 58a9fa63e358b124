# Every method of the class Quimbelorn, each in a process of its own, called with a
# table of hostile values in every argument position (method_sweep_child.rb): each call
# ends in a value or a Ruby exception. No process may crash, abort or outlive its
# deadline. Modal windows are answered by the headless rule; opening files runs a
# stand-in opener.
require 'etc'
require 'rbconfig'
require 'tmpdir'
require 'fileutils'
require 'test_helper'

class TestMethodSweep < Minitest::Test
  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))
  CHILD = File.join(__dir__, 'method_sweep_child.rb')
  DEADLINE = 45 # seconds for one method's process
  WORKERS = [[Etc.nprocessors / 2, 1].max, 4].min

  Outcome = Struct.new(:method, :status, :out, :err, :timed_out)

  def setup
    @work = Dir.mktmpdir('quimbelorn-sweep')
    @bin = File.join(@work, 'bin')
    FileUtils.mkdir_p(@bin)
    # Files and web addresses "opened" by a method go nowhere.
    opener = File.join(@bin, 'xdg-open')
    File.write(opener, "#!/bin/sh\nexit 0\n")
    File.chmod(0o755, opener)
  end

  def teardown
    FileUtils.rm_rf(@work)
  end

  # A process's own folders: nothing it writes reaches the user's files or another process's.
  def environment(method)
    home = File.join(@work, method.to_s)
    %w[config data documents tmp registry].each { |folder| FileUtils.mkdir_p(File.join(home, folder)) }
    {
      'HOME' => home, 'XDG_CONFIG_HOME' => File.join(home, 'config'), 'XDG_DATA_HOME' => File.join(home, 'data'),
      'XDG_DOCUMENTS_DIR' => File.join(home, 'documents'), 'TMPDIR' => File.join(home, 'tmp'),
      'QUIMBELORN_REGISTRY_DIR' => File.join(home, 'registry'), 'QUIMBELORN_HEADLESS' => '1',
      'PATH' => "#{@bin}:#{ENV.fetch('PATH', '/usr/bin:/bin')}", 'SWEEP_WORK' => home,
      'SWEEP_APPLICATION' => File.join(SOURCE, 'tests/fixtures/dialogs'),
      'SWEEP_IMAGE' => File.join(SOURCE, 'tests/fixtures/image/grey.png')
    }
  end

  def sweep(method)
    env = environment(method)
    out_path = File.join(env['HOME'], 'out.txt')
    err_path = File.join(env['HOME'], 'err.txt')
    includes = $LOAD_PATH.grep(/ext|ruby/).flat_map { |path| ['-I', path] }
    pid = Process.spawn(env, RbConfig.ruby, *includes, CHILD, method.to_s, chdir: env['HOME'], out: out_path,
                                                                           err: err_path, pgroup: true)
    waiter = Process.detach(pid)
    timed_out = waiter.join(DEADLINE).nil?
    if timed_out
      Process.kill('KILL', -pid)
      waiter.join
    end
    Outcome.new(method, waiter.value, File.read(out_path), File.read(err_path), timed_out)
  end

  def report(outcome)
    how = outcome.timed_out ? "still running after #{DEADLINE} s" : outcome.status.inspect
    last_call = outcome.err.lines.grep(/\ACALL /).last
    "#{outcome.method}: #{how}; last #{last_call&.chomp || 'no call'}\n#{outcome.err.lines.last(5).join}"
  end

  def test_every_method_answers_every_hostile_value
    queue = Queue.new
    Quimbelorn.instance_methods(false).each { |method| queue << method }
    outcomes = Queue.new
    workers = Array.new(WORKERS) do
      Thread.new do
        loop do
          method = queue.pop(true)
          outcomes << sweep(method)
        rescue ThreadError
          break
        end
      end
    end
    workers.each(&:join)
    failures = []
    until outcomes.empty?
      outcome = outcomes.pop
      answered = !outcome.timed_out && outcome.status.success? && outcome.out.include?("SWEPT #{outcome.method} ")
      failures << report(outcome) unless answered
    end
    assert_empty failures, failures.join("\n")
  end
end
