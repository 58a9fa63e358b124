# Loads the host stand-in, the scripts' stand-in and the library with its test hooks.
require 'minitest/autorun'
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
end
