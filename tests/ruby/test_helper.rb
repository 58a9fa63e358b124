# Loads the host stand-in, the scripts' stand-in and the library with its test hooks.
require 'minitest/autorun'
require 'tmpdir'
require 'fileutils'
require 'rbconfig'

# Test files run side by side; each gets its own temporary folder, and inside it the
# user's home with its caches (Mesa finds the home of the account, not $HOME, unless
# XDG_CACHE_HOME is set) and, unless the file or the run names one, the registry's
# folder: nothing a test writes reaches this machine's user or its machine-wide hive,
# and nothing they hold changes a result. Fonts come from the tests' own font
# configuration, so fonts this machine holds beyond the set-up's draw no picture.
# Processes a test starts inherit them.
ENV['TMPDIR'] = Dir.mktmpdir('quimbelorn-test')
temporary_parent = ENV['TMPDIR']
ENV['HOME'] = File.join(temporary_parent, 'home')
Dir.mkdir(ENV['HOME'], 0o700)
%w[XDG_CONFIG_HOME XDG_DATA_HOME XDG_DOCUMENTS_DIR].each { |name| ENV.delete(name) }
ENV['XDG_CACHE_HOME'] = File.join(ENV['HOME'], '.cache')
ENV['QUIMBELORN_REGISTRY_DIR'] ||= File.join(temporary_parent, 'registry')
ENV['FONTCONFIG_FILE'] = File.expand_path('../fixtures/fonts.conf', __dir__)
Minitest.after_run { FileUtils.rm_rf(temporary_parent) }
require 'sketchup'
require 'quimbelorn_scripts'
require 'QuimbelornTest'

module QuimbelornTestCase
  # Runs Ruby code in a new interpreter that loads the host stand-in and the library
  # from where this one does; gives what the code printed.
  def output_of_new_process(code)
    includes = $LOAD_PATH.select do |dir|
      File.exist?(File.join(dir, 'sketchup.rb')) || Dir.glob(File.join(dir, 'QuimbelornTest.*')).any?
    end
    IO.popen([RbConfig.ruby, *includes.map { |dir| "-I#{dir}" }, '-e', code], 'rb', &:read)
  end

  def setup
    QuimbelornTest.reset_tracing
    QuimbelornTest.clear_captures
    QuimbScripts.reset
    @q = Quimbelorn.new
  end

  # An input step that found no control to act on, or whose window never opened, fails the
  # test that queued it.
  def teardown
    failures = QuimbelornTest.take_input_step_failures
    assert_empty failures, 'input steps that found nothing to act on'
    assert_empty QuimbelornTest.pending_input_step_failures, 'input steps whose window never opened'
  end
end
