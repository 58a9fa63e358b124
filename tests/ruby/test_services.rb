require 'test_helper'
require 'tmpdir'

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
