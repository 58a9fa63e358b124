# The demo: the host stand-in loads the library as the host would, and the sample
# application walks the library's main roads.
require 'sketchup'
require 'quimbelorn_scripts'
require 'QuimbelornTest'

q = Quimbelorn.new
puts "Quimbelorn loaded: #{Quimbelorn.instance_methods(false).size} methods"
puts "dll_call_is_debug: #{q.dll_call_is_debug}"

QuimbelornTest.set_trace_switches(ruby: true)
q.dll_call_do_trace('Hello from the demo', "#{__FILE__}:#{__LINE__}:in `<main>'")

# A report: the scripts fill the report model and the report's variables, the
# library writes the RTF skeleton, the table CSV and the key file and starts the
# converter (here the LibreOffice stand-in), which makes the PDF.
require 'tmpdir'
require_relative 'demo_report'
QuimbelornTest.set_trace_switches(ruby: false)
root = Dir.mktmpdir('quimbelorn-demo-')
DemoReport.fill(q, DemoReport.install(root))
q.dll_call_create_report
Process.waitall # the converter goes on after the call returns
temporary = QuimbelornTest.temporary_directory
pdf = File.join(root, 'Documents', 'Kitchen Cabinets.pdf')
puts "Report RTF:   #{temporary}KVS_quimb_temp.rtf"
puts "Report table: #{temporary}KVS_quimb_report_attrs.csv"
puts "Report PDF:   #{pdf}#{File.file?(pdf) ? '' : ' (not made)'}"
