#!/usr/bin/env ruby
# For scripts/bench.sh: opens the component browser on a folder tree the way the scripts
# do, through the product's dll_call_select_component, and prints the seconds the call
# took inside the interpreter. With "fresh" the component list file is removed first, so
# the call scans the folders and writes the list; with "kept" it reads the list there.
#   ruby -I build/ext -I ruby tools/bench_select_component.rb folder fresh|kept
# The list file lies in the documents folder of the environment (XDG_DOCUMENTS_DIR).
require 'sketchup'
require 'Quimbelorn'

folder, list = ARGV
abort 'usage: bench_select_component.rb folder fresh|kept' unless folder && %w[fresh kept].include?(list)
documents = ENV.fetch('XDG_DOCUMENTS_DIR') { abort 'bench_select_component.rb: XDG_DOCUMENTS_DIR is not set' }

q = Quimbelorn.new
q.dll_call_init('QuimbScripts.', 'Korvath Systems', 'Quimbelorn', 0)
q.dll_call_set_global_value('sff_skp_component_path', File.join(folder, 'none'))
q.dll_call_set_global_value('skvreports_selection_folder', folder)
q.dll_call_set_global_value('bkvreports_use_sketchup_components', false)
Dir.glob(File.join(documents, '*', 'KVR_components.csv')).each { |file| File.delete(file) } if list == 'fresh'

start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
opened = q.dll_call_select_component
seconds = Process.clock_gettime(Process::CLOCK_MONOTONIC) - start
abort 'bench_select_component.rb: the browser did not open' unless opened
printf("%.4f\n", seconds)
