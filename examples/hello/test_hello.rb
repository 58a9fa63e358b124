# An example test of the hello plugin: steps of the test extension play the person.
#   QUIMBELORN_HEADLESS=1 ruby -Ibuild/ext -Iruby examples/hello/test_hello.rb
require 'minitest/autorun'
require 'fileutils'
require 'tmpdir'
# A registry and user folders of the test's own.
scratch = Dir.mktmpdir('hello-test-')
%w[QUIMBELORN_REGISTRY_DIR XDG_CONFIG_HOME XDG_DATA_HOME].each { |name| ENV[name] = File.join(scratch, name) }
Minitest.after_run { FileUtils.rm_rf(scratch) }
require 'sketchup'
require 'QuimbelornTest'
require_relative 'hello'

class TestHello < Minitest::Test
  K = QuimbelornTest
  Q = Hello::Q

  def teardown
    assert_empty K.take_input_step_failures
    assert_empty K.pending_input_step_failures
    K.clear_input_script
  end

  def test_greet_shows_the_greeting_and_ok_keeps_the_name_in_the_registry
    K.script_set_text_sid('Hello', 'name', 'Ada')
    K.script_click_sid('Hello', 'shout')
    K.script_click_sid('Hello', 'greet')
    K.script_eval('Hello', "$greeting = QuimbelornTest.control_text('hello_main', 'greeting')")
    K.script_click_sid('Hello', 'IDOK')
    assert_equal 1, Q.dll_call_load_dialog('hello_main')
    assert_equal 'HELLO, ADA!', $greeting
    assert_equal 'Ada', Q.dll_call_get_global_String('shello_name')
    assert_equal 'up', Q.dll_call_get_global_save_type('shello_name')
  end

  # The user types millimetres; the variable holds inches, at least min_value (1 inch).
  def test_the_width_is_typed_and_stepped_in_millimetres_and_kept_in_inches
    [['50.8', 0, 2.0], ['50.8', 1, 60.8 / 25.4], ['10', 0, 1.0]].each do |typed, clicks, inches|
      K.script_set_text_sid('Hello', 'width', typed)
      K.script_spin_sid('Hello', 'width', clicks) if clicks != 0
      K.script_choose_text_sid('Hello', 'colour', 'Blue')
      K.script_click_sid('Hello', 'IDOK')
      assert_equal 1, Q.dll_call_load_dialog('hello_main')
      assert_in_delta inches, Q.dll_call_get_global_double('rhello_width'), 1e-9, typed
      assert_equal 3, Q.dll_call_get_global_int('ihello_colour')
    end
  end
end
