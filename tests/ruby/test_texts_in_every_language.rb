# Texts of every script through the Ruby methods: the store, the registry across a
# new process, a dialog's rb_ commands, and what the boundary refuses.
require 'fileutils'
require 'tmpdir'
ENV['QUIMBELORN_REGISTRY_DIR'] = Dir.mktmpdir('quimbelorn-registry')
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf(ENV['QUIMBELORN_REGISTRY_DIR']) }

class TestTextsInEveryLanguage < Minitest::Test
  include QuimbelornTestCase

  K = QuimbelornTest
  FIXTURES = File.join(ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__)), 'tests/fixtures/dialogs')
  TEXTS = ['Plain text', 'Café', 'Größe', 'Ærø', '中文', '🙂 ok'].freeze

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Texts Product', 0)
  end

  def test_texts_come_back_equal_and_utf8
    TEXTS.each do |text|
      @q.dll_call_set_global_String('stx_text', text)
      back = @q.dll_call_get_global_String('stx_text')
      assert_equal text, back
      assert_equal Encoding::UTF_8, back.encoding
      assert back.valid_encoding?
    end
  end

  def test_strings_in_other_encodings_are_converted_and_broken_bytes_replaced
    {
      'Größe'.encode('ISO-8859-1') => 'Größe',
      'Ærø'.encode('UTF-16LE') => 'Ærø',
      'Café'.b => 'Café',
      "Caf\xE9".b => "Caf\uFFFD",
      "x\xFFy".dup.force_encoding('UTF-8') => "x\uFFFDy"
    }.each do |given, expected|
      @q.dll_call_set_global_String('stx_text', given)
      assert_equal expected, @q.dll_call_get_global_String('stx_text'), given.inspect
    end
  end

  def test_a_nul_character_stops_the_call_and_names_the_method
    @q.dll_call_set_global_String('stx_nul', 'before')
    error = assert_raises(ArgumentError) { @q.dll_call_set_global_String('stx_nul', "cut\0here") }
    assert_includes error.message, 'dll_call_set_global_String'
    assert_equal 'before', @q.dll_call_get_global_String('stx_nul')
    report = K.error_reports.last
    assert_equal 4, report[:type]
    assert_includes report[:message], 'dll_call_set_global_String'
  end

  def test_registry_texts_survive_a_new_process
    TEXTS.each_with_index do |text, i|
      @q.dll_call_preset_global_String("stx_kept#{i}", 'p', 'default', 0)
      @q.dll_call_set_global_String("stx_kept#{i}", text)
    end
    child = <<~RUBY
      require 'sketchup'
      require 'quimbelorn_scripts'
      require 'QuimbelornTest'
      q = Quimbelorn.new
      q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Texts Product', 0)
      texts = (0...#{TEXTS.size}).map do |i|
        q.dll_call_preset_global_String("stx_kept\#{i}", 'p', 'default', 0)
        q.dll_call_get_global_String("stx_kept\#{i}")
      end
      print Marshal.dump(texts)
    RUBY
    assert_equal TEXTS, Marshal.load(output_of_new_process(child))
  end

  # The parameters of a dialog's rb_ command reach the scripts equal to the texts
  # written in the definition file.
  def test_rb_command_parameters_equal_the_definition_texts
    @q.dll_call_set_application_folder(FIXTURES, nil)
    commands = TEXTS.map { |text| "rb_pick(\"#{text}\");" }.join(' ')
    File.write(File.join(K.temporary_directory, 'tmp_texts.dcl'),
               "tmp_texts : dialog { label = \"#{TEXTS[1]}\"; init_command { #{commands} } ok_cancel; }\n")
    K.clear_input_script
    K.script_click_sid(TEXTS[1], 'IDCANCEL')
    assert_equal 2, @q.dll_call_load_dialog('tmp_texts'), K.error_reports.inspect
    picked = QuimbScripts.calls.select { |call| call.first == 'rb_pick' }.map { |call| call[1] }
    assert_equal TEXTS, picked
    assert(picked.all? { |text| text.encoding == Encoding::UTF_8 })
  end
end
