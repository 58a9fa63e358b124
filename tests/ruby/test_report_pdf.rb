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

  # Texts of several scripts, in the report's texts, its table and its paths.
  def test_texts_in_every_language_reach_the_pdf
    Dir.mktmpdir('quimb-report-') do |scratch|
      root = File.join(scratch, 'réport')
      DemoReport.fill(@q, DemoReport.install(root))
      @q.dll_call_set_global_String('squimb_report_title_substituted', 'Café Über 中文')
      @q.dll_call_set_global_String('squimb_report_heading_substituted', 'Größe Ærø')
      @q.dll_call_start_report_row
      ['KC-100', 'Chaise éclair 椅子', '2', '€ 12'].each do |cell|
        @q.dll_call_add_attribute_field_to_report_row(cell)
      end
      @q.dll_call_add_report_row
      assert_nil @q.dll_call_create_report
      Process.waitall
      rtf = File.binread(Dir.glob(File.join(root, 'temp', '*', 'KVS_quimb_temp.rtf')).first)
      assert rtf.ascii_only?, 'the RTF holds bytes outside ASCII'
      pdf = File.join(root, 'Documents', 'Café Über 中文.pdf')
      assert File.file?(pdf), 'the PDF was not made'
      text = `pdftotext -layout "#{pdf}" -`.force_encoding(Encoding::UTF_8)
      ['Café Über 中文', 'Größe Ærø', 'Chaise éclair 椅子',
       '€ 12'].each { |expected| assert_includes text, expected }
      assert_equal 2, `pdfimages -list "#{pdf}"`.lines.count { |line| line =~ /^\s+1\s+\d+\s+image/ }
      assert_empty QuimbelornTest.error_reports
    end
  end
end
