require 'test_helper'
require 'tmpdir'
require 'fileutils'

# The service methods that need no window.
class TestServices < Minitest::Test
  include QuimbelornTestCase

  def test_csv_quoting
    {
      ['plain', ','] => 'plain',
      ['a,b', ','] => '"a,b"',
      ['say "hi"', ','] => '"say ""hi"""',
      ['ends ', ','] => '"ends "',
      [' starts', ','] => '" starts"',
      ["two\nlines", ','] => "\"two\nlines\"",
      ['a;b', ';'] => '"a;b"',
      ['a;b', ','] => 'a;b',
      ['x', ''] => '"x"'
    }.each do |(text, separator), expected|
      assert_equal expected, @q.dll_call_to_csv(text, separator), text
    end
  end

  def test_uuid
    first = @q.dll_call_get_uuid
    assert_match(/\A\h{8}-\h{4}-\h{4}-\h{4}-\h{12}\z/, first)
    refute_equal first, @q.dll_call_get_uuid
  end

  def test_execute_command_runs_without_a_shell_and_leaves_a_batch_file
    Dir.mktmpdir do |dir|
      target = File.join(dir, 'out; touch injected')
      assert_equal true, @q.dll_call_execute_command('', "touch \"#{target}\"", 1, 1)
      assert File.exist?(target)
      refute File.exist?(File.join(dir, 'injected'))
      assert_equal false, @q.dll_call_execute_command('', '/no/such/program', 1, 1)
    end
    batch = File.join(QuimbelornTest.temporary_directory, 'Quimbelorn_debug.bat')
    assert_equal "rem - run this batch file if requested by customer support\r\n/no/such/program\r\n", File.binread(batch)
  end

  def test_the_batch_file_takes_the_product_name
    { 'Quimb Services' => 'Quimb Services_debug.bat', '../up/Quimb' => '..-up-Quimb_debug.bat' }.each do |product, file|
      @q.dll_call_init('QuimbScripts.', 'Test Vendor', product, 0)
      @q.dll_call_execute_command('', '/no/such/program', 1, 1)
      batch = File.join(QuimbelornTest.temporary_directory, file)
      assert_equal "rem - run this batch file if requested by customer support\r\n/no/such/program\r\n",
                   File.binread(batch), product
    end
  ensure
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Quimbelorn', 0)
  end

  def test_check_file_for_write
    Dir.mktmpdir do |dir|
      path = File.join(dir, 'new.txt')
      assert_equal true, @q.dll_call_check_file_for_write(path, false, false, true)
      refute File.exist?(path)
      assert_equal false, @q.dll_call_check_file_for_write(File.join(dir, 'none', 'x.txt'), false, false, false)
      assert_empty QuimbelornTest.error_reports
      assert_equal false, @q.dll_call_check_file_for_write(File.join(dir, 'none', 'x.txt'), false, false, true)
      assert_equal 1, QuimbelornTest.error_reports.size
    end
  end

  def test_folders_are_texts
    %i[dll_call_get_user_folder dll_call_get_my_documents_folder dll_call_get_project_folder
       dll_call_get_user_app_data_folder dll_call_get_kvs_user_folder dll_call_get_program_files
       dll_call_get_exe_folder dll_call_get_install_folder].each do |name|
      assert_kind_of String, @q.send(name), name
    end
    assert_equal "#{@q.dll_call_get_program_files}/Maker/Tool", @q.dll_call_get_install_target_dir('Maker', 'Tool')
  end
end

# The service methods that take texts apart and put them together again.
class TestServiceTexts < Minitest::Test
  include QuimbelornTestCase

  def test_scrambling_turns_back_every_text_it_made
    ['plain text', 'Zz~}|{', '\\', "\x7f and \\", '', 'codes below ( stay: !"#$%&\''].each do |text|
      scrambled = @q.dll_call_encrypt(text)
      assert scrambled.start_with?('#EN1#'), text
      assert_equal text.b, @q.dll_call_encrypt(scrambled).b, text
    end
    refute_equal '#EN1#plain text', @q.dll_call_encrypt('plain text')
    assert_equal '#EN1# !', @q.dll_call_encrypt(' !')
    assert_includes @q.dll_call_encrypt('\\').b, "\x7f".b
  end

  def test_a_deployment_sets_its_own_scrambling_key
    default = @q.dll_call_encrypt('Quimbelorn')
    ENV['QUIMBELORN_SCRAMBLE_KEY'] = 'a1b2c3d4e'
    own = @q.dll_call_encrypt('Quimbelorn')
    refute_equal default, own
    assert_equal 'Quimbelorn', @q.dll_call_encrypt(own)
    ENV['QUIMBELORN_SCRAMBLE_KEY'] = 'not-a-key'
    assert_equal default, @q.dll_call_encrypt('Quimbelorn')
  ensure
    ENV.delete('QUIMBELORN_SCRAMBLE_KEY')
  end

  def test_currency_texts
    assert_equal '$1,234.50', @q.dll_call_format_currency(1234.5)
    { '$1,234.50' => 1234.5, '(1,234.50)' => -1234.5, '($12.25)' => -12.25, '7' => 7.0, 'none' => 0.0 }
      .each { |text, number| assert_in_delta number, @q.dll_call_scan_currency(text), 1e-9, text }
  end

  def test_key_states_by_name
    refute @q.dll_call_get_keystate('Shift')
    QuimbelornTest.hold_key(16, true)
    QuimbelornTest.hold_key(17, true)
    assert_equal true, @q.dll_call_get_keystate('Shift')
    assert_equal true, @q.dll_call_get_keystate('Ctrl')
    assert_equal false, @q.dll_call_get_keystate('shift')
    assert_equal false, @q.dll_call_get_keystate('Alt')
  ensure
    QuimbelornTest.hold_key(16, false)
    QuimbelornTest.hold_key(17, false)
  end

  def test_private_profile_values
    Dir.mktmpdir do |dir|
      file = File.join(dir, 'tool.ini')
      assert_nil @q.dll_call_putini('Paths', 'Output', 'C:\\out', file)
      assert_equal 'C:\\out', @q.dll_call_getini('Paths', 'Output', 'none', file)
      assert_equal 'none', @q.dll_call_getini('Paths', 'Missing', 'none', file)
    end
  end

  def test_translation_files
    Dir.mktmpdir do |dir|
      source = File.join(dir, 'french.txt')
      File.write(source, "// French\n\"Hello\" = \"Bonjour\";\nCancel = Annuler\n")
      assert_equal true, @q.dll_call_load_language_handler(source)
      assert_equal 'Bonjour', @q.dll_call_translate('Hello')
      assert_equal 'Untranslated', @q.dll_call_translate('Untranslated')
      target = File.join(dir, 'saved.txt')
      assert_equal true, @q.dll_call_save_language_handler_strings(target)
      assert_includes File.binread(target), 'Hello=Bonjour'
      assert_equal false, @q.dll_call_load_language_handler(File.join(dir, 'missing.txt'))
    end
  end

  def test_application_strings_and_module_version
    assert_equal '11', @q.dll_call_get_application_string('version_version')
    assert_equal '11', @q.dll_call_get_application_string('anything else')
    build = @q.dll_call_get_application_string('application_build')
    assert_match(/\A[A-Z]{2}\d\dqb\z/, build)
    assert_equal build, @q.dll_call_get_application_string('again')
    assert_kind_of String, @q.dll_call_get_module_version('Quimbelorn.so')
  end

  def test_wait_dialog_opens_updates_and_closes
    assert_nil @q.dll_call_sleep_dialog('Working', '', 0)
    assert_nil @q.dll_call_sleep_dialog('Working', 'step 1', 10)
    assert_nil @q.dll_call_sleep_dialog('ignored', 'step 2', 60)
    assert_nil @q.dll_call_sleep_dialog('Working', '', 0)
    assert_empty QuimbelornTest.error_reports
  end
end

# The pickers as the scripts use them, answered by input scripts.
class TestPickerMethods < Minitest::Test
  include QuimbelornTestCase
  NAME = 1152
  OK = 1
  CANCEL = 2
  YES = 6
  NO = 7
  FOLDERS = 15

  def setup
    super
    QuimbelornTest.clear_input_script
    QuimbelornTest.clear_shown_windows
    @dir = Dir.mktmpdir
    File.write(File.join(@dir, 'kept.qbs'), 'x')
    Dir.mkdir(File.join(@dir, 'sub'))
  end

  def teardown
    super
    assert_equal 0, QuimbelornTest.pending_input_steps
    FileUtils.remove_entry(@dir)
  end

  def type_and_ok(title, name)
    QuimbelornTest.script_set_text(title, NAME, name)
    QuimbelornTest.script_click(title, OK)
  end

  def test_kind_two_opens_a_file_that_need_not_exist
    type_and_ok('Pick', 'new_one')
    assert_equal File.join(@dir, 'new_one.qbs'), @q.dll_call_browse_file('Pick', "#{@dir}/", 'qbs', 2)
  end

  def test_kind_one_wants_an_existing_file
    type_and_ok('Pick', 'absent')
    QuimbelornTest.script_click('Pick', OK)
    QuimbelornTest.script_click('Pick', CANCEL)
    assert_equal '', @q.dll_call_browse_file('Pick', "#{@dir}/", 'qbs', 1)
    texts = QuimbelornTest.shown_windows.select { |w| w[:kind] == 'message box' }.map { |w| w[:text] }
    assert_equal 1, texts.size
    assert_includes texts.first, 'File not found.'
    type_and_ok('Pick', 'kept')
    assert_equal File.join(@dir, 'kept.qbs'), @q.dll_call_browse_file('Pick', "#{@dir}/", 'qbs', 1)
  end

  def test_other_kinds_save_and_ask_before_overwriting
    QuimbelornTest.script_click('Save', OK)
    QuimbelornTest.script_click('Save', NO)
    QuimbelornTest.script_click('Save', CANCEL)
    assert_equal '', @q.dll_call_browse_file('Save', File.join(@dir, 'kept.qbs'), 'qbs', 0)
    QuimbelornTest.script_click('Save', OK)
    QuimbelornTest.script_click('Save', YES)
    assert_equal File.join(@dir, 'kept.qbs'), @q.dll_call_browse_file('Save', File.join(@dir, 'kept.qbs'), 'qbs', 3)
  end

  def test_folder_picker
    QuimbelornTest.script_choose('Browse For Folder', FOLDERS, 1)
    QuimbelornTest.script_click('Browse For Folder', OK)
    assert_equal File.join(@dir, 'sub'), @q.dll_call_browse_for_folder('Project', @dir)
    QuimbelornTest.script_close('Browse For Folder')
    assert_equal '', @q.dll_call_browse_for_folder('Project', @dir)
  end
end
