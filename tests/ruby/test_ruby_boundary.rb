# What a script hands the library and what its callbacks do never crash the host: jumps
# out of callbacks reach their target, values of the wrong kind give Ruby errors, and a
# failing callback leaves every method usable.
require 'rbconfig'
require 'open3'
require 'test_helper'

class TestRubyBoundary < Minitest::Test
  include QuimbelornTestCase

  K = QuimbelornTest
  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))
  DIALOGS = File.join(SOURCE, 'tests/fixtures/dialogs')

  # An object whose conversions run the block.
  def converting(*methods, &block)
    object = Object.new
    methods.each { |name| object.define_singleton_method(name) { |*| block.call } }
    object
  end

  def thrower(value, *methods)
    converting(*methods) { throw :out, value }
  end

  def teardown
    K.clear_input_script
    @q.dll_call_unload_dialog('quimb_setup')
  end

  def test_throw_from_a_conversion_reaches_the_outer_catch
    colour = Sketchup::Color.new(1, 2, 3)
    colour.define_singleton_method(:to_i) { throw :out, :colour }
    calls = {
      translate: -> { @q.dll_call_translate(thrower(1, :to_s)) },
      colour: -> { @q.dll_call_set_global_COLORREF('cquimb_c', colour) },
      frameless_enable: -> { @q.dll_call_enable_control(thrower(2, :to_s), 's', true) },
      frameless_setter: -> { @q.dll_call_set_global_double('rquimb_x', thrower(3, :to_f, :to_s)) },
      inner_operation: -> { @q.dll_call_get_global_bool(thrower(4, :to_s)) },
      trace: -> { @q.dll_call_do_trace(thrower(5, :to_s), 'x') }
    }
    expected = { translate: 1, colour: :colour, frameless_enable: 2, frameless_setter: 3, inner_operation: 4,
                 trace: 5 }
    calls.each { |name, call| assert_equal expected[name], catch(:out) { call.call }, name }
    assert_equal true, @q.dll_call_do_trace('after the throw', 'x')
  end

  def test_values_of_the_wrong_kind_raise_ruby_errors
    text = +'abc'
    cases = {
      -> { @q.dll_call_enable_control('d', 's', [1]) } => TypeError,
      -> { @q.dll_call_enable_control('d', 's', :flag) } => TypeError,
      -> { @q.dll_call_enable_control(converting(:to_s) { raise ArgumentError, 'no' }, 's', true) } => ArgumentError,
      -> { @q.dll_call_quimb_get_attribute_settings(nil, 'all') } => TypeError,
      -> { @q.dll_call_quimb_get_attribute_settings(5, 'all') } => TypeError,
      -> { @q.dll_call_quimb_get_attribute_settings({}, 'all') } => TypeError,
      -> { @q.dll_call_quimb_get_attribute_settings(text, 'all') } => TypeError,
      -> { @q.dll_call_get_image_size(File.join(SOURCE, 'tests/fixtures/image/grey.png'), 5) } => TypeError
    }
    cases.each_with_index { |(call, error), i| assert_raises(error, "case #{i}") { call.call } }
    assert_equal 'abc', text
    assert_equal true, @q.dll_call_enable_control('d', 's', true)
  end

  def test_a_respond_to_that_raises_leaves_the_methods_usable
    sly = Object.new
    def sly.respond_to?(*)
      raise 'asked'
    end
    image = File.join(SOURCE, 'tests/fixtures/image/grey.png')
    2.times do
      assert_raises(RuntimeError) { @q.dll_call_do_trace(sly, 'x') }
      assert_raises(RuntimeError) { @q.dll_call_do_error(sly, 'x') }
      assert_raises(RuntimeError) { @q.dll_call_get_image_size(image, sly) }
    end
    assert_equal true, @q.dll_call_do_trace('traced', 'x')
    assert_equal true, @q.dll_call_do_error('reported', 'x')
    size = Struct.new(:width, :height, :xmin, :ymin, :xmax, :ymax).new
    assert_equal true, @q.dll_call_get_image_size(image, size)
    assert_operator size.width, :>, 0
  end

  def test_throw_from_a_dialog_callback_ends_the_modal_run
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Dialogs', 0)
    @q.dll_call_set_application_folder(DIALOGS, nil)
    QuimbScripts.define_singleton_method(:rb_name_entered) { |sid| throw :abandon, "left at #{sid}" }
    K.script_key_on_sid('Quimb Setup', 'name', 0x0D)
    K.script_click_sid('Quimb Setup', 'IDOK')
    assert_equal 'left at name', catch(:abandon) { @q.dll_call_load_dialog('quimb_setup') }
    assert_equal 1, K.pending_input_steps
    assert_equal false, @q.dll_call_is_dialog_up('quimb_setup')
    refute_includes QuimbScripts.calls.map(&:first), 'rb_setup_done'
  ensure
    QuimbScripts.singleton_class.send(:remove_method, :rb_name_entered)
  end

  # Runs the Ruby code in a fresh interpreter with the host stand-in and the extension
  # loaded; its exit status, standard output and standard error.
  def run_child(code, extension: 'QuimbelornTest')
    script = "require 'sketchup'; require 'quimbelorn_scripts'; require '#{extension}'; q = Quimbelorn.new\n#{code}"
    arguments = $LOAD_PATH.grep(/ext|ruby/).flat_map { |path| ['-I', path] }
    out, err, status = Open3.capture3({ 'QUIMBELORN_HEADLESS' => '1' }, RbConfig.ruby, *arguments, '-e', script)
    [status.exitstatus, out, err]
  end

  def test_exit_from_a_callback_ends_the_program_with_its_status
    from_conversion = "o = Object.new; def o.to_s; exit 3; end\nq.dll_call_translate(o)\nexit 9"
    from_dialog = <<~RUBY
      q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimb Dialogs', 0)
      q.dll_call_set_application_folder(#{DIALOGS.inspect}, nil)
      def QuimbScripts.rb_name_entered(sid); exit 4; end
      QuimbelornTest.script_key_on_sid('Quimb Setup', 'name', 0x0D)
      q.dll_call_load_dialog('quimb_setup')
      exit 9
    RUBY
    { from_conversion => 3, from_dialog => 4 }.each do |code, expected|
      status, _out, err = run_child(code)
      assert_equal expected, status, err
    end
  end

  def test_the_product_and_the_test_extension_refuse_each_other
    [%w[Quimbelorn QuimbelornTest], %w[QuimbelornTest Quimbelorn]].each do |first, second|
      code = "begin; require '#{second}'; rescue LoadError => e; puts e.message; end\n" \
             "puts q.dll_call_translate('still here')"
      status, out, err = run_child(code, extension: first)
      assert_equal 0, status, err
      refusal, after = out.lines.map(&:chomp)
      assert_match(/\A#{second}\.so cannot be loaded: #{first}\.so \(.*#{first}\.so\) is already loaded/, refusal)
      assert_equal 'still here', after
    end
  end
end
