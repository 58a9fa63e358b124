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
