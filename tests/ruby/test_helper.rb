# Loads the host stand-in, the scripts' stand-in and the library with its test hooks.
require 'minitest/autorun'
require 'tmpdir'
require 'fileutils'

# Test files run side by side; each gets its own temporary folder.
ENV['TMPDIR'] = Dir.mktmpdir('quimbelorn-test')
temporary_parent = ENV['TMPDIR']
Minitest.after_run { FileUtils.rm_rf(temporary_parent) }
require 'sketchup'
require 'quimbelorn_scripts'
require 'QuimbelornTest'

module QuimbelornTestCase
  def setup
    QuimbelornTest.reset_tracing
    QuimbelornTest.clear_captures
    QuimbScripts.reset
    @q = Quimbelorn.new
  end

  # An input step that found no window or control to act on fails the test that queued it.
  def teardown
    failures = QuimbelornTest.take_input_step_failures
    assert_empty failures, 'input steps that found nothing to act on'
  end
end
