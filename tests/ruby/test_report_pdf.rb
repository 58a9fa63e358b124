# The demo's report from the Ruby calls to the PDF, through the converter stand-in.
require 'test_helper'
require 'tmpdir'
require 'fileutils'
require File.join(ENV.fetch('QUIMBELORN_SOURCE_DIR'), 'examples/demo_report')

class TestReportPdf < Minitest::Test
  include QuimbelornTestCase

  def test_demo_report_becomes_a_pdf_with_its_table_and_pictures
    Dir.mktmpdir('quimb-report-') do |root|
      DemoReport.fill(@q, DemoReport.install(root))
      assert_nil @q.dll_call_create_report
      Process.waitall # the converter goes on after the call returns
      pdf = File.join(root, 'Documents', 'Kitchen Cabinets.pdf')
      assert File.file?(pdf), 'the PDF was not made'
      assert_match(/^Pages:\s+1$/, `pdfinfo "#{pdf}"`)
      # The logo and the model view, both copied as PNG by the library.
      assert_equal 2, `pdfimages -list "#{pdf}"`.lines.count { |line| line =~ /^\s+1\s+\d+\s+image/ }
      text = `pdftotext -layout "#{pdf}" -`
      assert_includes text, 'Worktop, oak, 2400'
      assert_includes text, 'Bill of materials'
      assert_empty QuimbelornTest.error_reports
    end
  end
end
