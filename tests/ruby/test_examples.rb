# The examples a plugin author starts from run as the documentation says: the hello
# plugin headless, its example test, and the minimal report of docs/reports.md. Each runs in a process of its
# own, with the registry and the user's folders in a scratch folder.
require 'test_helper'
require 'open3'

class TestExamples < Minitest::Test
  include QuimbelornTestCase

  SOURCE = ENV.fetch('QUIMBELORN_SOURCE_DIR', File.expand_path('../..', __dir__))

  # The includes of this interpreter that hold the library and the host stand-in.
  def includes
    $LOAD_PATH.select { |dir| File.exist?(File.join(dir, 'sketchup.rb')) || Dir.glob(File.join(dir, 'Quimbelorn.*')).any? }
              .map { |dir| "-I#{File.expand_path(dir)}" }
  end

  # Runs a Ruby file or code in the scratch folder's world; gives its output and status.
  def run_ruby(scratch, *arguments, env: {})
    world = { 'QUIMBELORN_HEADLESS' => '1', 'QUIMBELORN_REGISTRY_DIR' => File.join(scratch, 'registry'),
              'XDG_CONFIG_HOME' => File.join(scratch, 'config'), 'XDG_DATA_HOME' => File.join(scratch, 'data'),
              'XDG_DOCUMENTS_DIR' => File.join(scratch, 'documents'), 'TMPDIR' => scratch }
    Open3.capture2e(world.merge(env), RbConfig.ruby, *includes, *arguments, chdir: SOURCE)
  end

  def test_hello_shows_its_dialog_greets_and_keeps_the_values
    Dir.mktmpdir('quimb-hello-') do |scratch|
      output, status = run_ruby(scratch, 'examples/hello/hello.rb', env: { 'HELLO_OUT' => scratch })
      assert status.success?, output
      png = File.join(scratch, 'hello.png')
      assert_equal ["dialog: OK, rendered to #{png}", 'Name = World', 'Width = 24', 'Shout = 0', 'Colour = 2'],
                   output.lines.map(&:chomp)
      assert_equal "\x89PNG".b, File.binread(png, 4)
    end
  end

  def test_the_example_test_of_hello_passes
    Dir.mktmpdir('quimb-hello-') do |scratch|
      output, status = run_ruby(scratch, 'examples/hello/test_hello.rb')
      assert status.success?, output
      assert_match(/ 0 failures, 0 errors/, output)
    end
  end

  def test_the_minimal_report_of_the_documentation_makes_its_pdf
    # The documentation is UTF-8 whatever the locale says.
    docs = File.read(File.join(SOURCE, 'docs/reports.md'), encoding: Encoding::UTF_8)
    example = docs[/## A minimal report.*?```ruby\n(.*?)```/m, 1]
    refute_nil example, 'docs/reports.md has no minimal report'
    Dir.mktmpdir('quimb-report-') do |scratch|
      output, status = run_ruby(scratch, '-e', example)
      assert status.success?, output
      pdf = output.lines.last.chomp
      assert_equal 'Parts.pdf', File.basename(pdf), output
      assert File.file?(pdf), "no PDF: #{output}"
      assert_includes `pdftotext -layout "#{pdf}" -`, 'Shelf'
    end
  end
end
