# The demo: the host stand-in loads the library as the host would, and the sample
# application walks the library's main roads.
require 'fileutils'
require 'tmpdir'
# The pictures and the PDF go to $QUIMBELORN_DEMO_OUT or the temporary folder and stay.
out = ENV.fetch('QUIMBELORN_DEMO_OUT', Dir.tmpdir)
# Everything else goes to one scratch folder, removed when the demo ends: dialog positions
# and saved variables to a registry of the demo's own, the library's settings, documents,
# lists, log and temporary files, the component library and the report installation.
scratch = Dir.mktmpdir('quimbelorn-demo-')
at_exit { FileUtils.rm_rf(scratch) }
{ 'QUIMBELORN_REGISTRY_DIR' => 'registry', 'XDG_CONFIG_HOME' => 'config', 'XDG_DATA_HOME' => 'data',
  'XDG_DOCUMENTS_DIR' => 'documents', 'QUIMBELORN_TEMP' => 'temp' }.each do |name, folder|
  ENV[name] ||= FileUtils.mkdir_p(File.join(scratch, folder)).first
end
require 'sketchup'
require 'quimbelorn_scripts'
require 'QuimbelornTest'

q = Quimbelorn.new
puts "Quimbelorn loaded: #{Quimbelorn.instance_methods(false).size} methods"
puts "dll_call_is_debug: #{q.dll_call_is_debug}"

QuimbelornTest.set_trace_switches(ruby: true)
q.dll_call_do_trace('Hello from the demo', "#{__FILE__}:#{__LINE__}:in `<main>'")

# The road of one dialog: the scripts preset variables, open a modal dialog that the
# person fills in and closes with OK, and read the values back; then a modeless palette
# stays open while the script goes on.
QuimbelornTest.set_trace_switches({})
kit = QuimbelornTest

# On a desktop the person answers each dialog and the demo says what it waits for;
# headless, input steps act as the person. Pictures are taken either way.
DESKTOP = kit.on_desktop
def person(title, what)
  if DESKTOP
    puts "Waiting for you at \"#{title}\": #{what}"
    $stdout.flush # the person reads it before the wait
  else
    yield
  end
end

# A window that stays open after the call that opened it: on a desktop the person closes
# it while the script sleeps (the library's display thread keeps it live meanwhile).
def wait_until_closed(title)
  sleep 0.1 while DESKTOP && QuimbelornTest.window_up(title)
end
q.dll_call_init('QuimbScripts.', 'Demo Vendor', 'Quimbelorn', 0)
q.dll_call_set_application_folder(File.join(__dir__), nil)
q.dll_call_preset_global_String('squimb_demo_project', 'g', 'Kitchen', 0)
q.dll_call_preset_global_double('rquimb_demo_width', 'g', 1.23456789, 0)
q.dll_call_preset_global_int('iquimb_demo_count', 'g', 12, 0)
q.dll_call_preset_global_int('iquimb_demo_unit', 'g', 11, 0)
q.dll_call_preset_global_bool('bquimb_demo_grid', 'g', false, 0)
q.dll_call_preset_global_int('iquimb_demo_align', 'g', 2, 0)
q.dll_call_preset_global_COLORREF('cquimb_demo_colour', 'g', '#3366cc', 0)
q.dll_call_preset_global_int('iquimb_demo_finish', 'g', 2, 0)

setup = 'Quimbelorn Demo Setup'
modal_png = File.join(out, 'quimbelorn_demo_setup.png')
kit.script_render(setup, modal_png)
person(setup, 'change what you like, then press OK (or Cancel)') do
  kit.script_set_text_sid(setup, 'project', 'Kitchen and dining')
  kit.script_key_on_sid(setup, 'project', 0x0D)
  kit.script_click_sid(setup, 'grid')
  kit.script_click_sid(setup, 'right')
  kit.script_choose_sid(setup, 'unit', 1)
  kit.script_choose_sid(setup, 'finish', 2)
  kit.script_click_sid(setup, 'IDOK')
end
result = q.dll_call_load_dialog('quimb_demo_setup')
puts "Modal dialog returned #{result} (1 is OK); rendered to #{modal_png}"
%w[squimb_demo_project rquimb_demo_width iquimb_demo_count iquimb_demo_unit bquimb_demo_grid iquimb_demo_align
   iquimb_demo_finish].each do |name|
  puts "  #{q.dll_call_get_global_display_string(name)}"
end
# A colour word holds red in its low byte; a person reads it as #rrggbb.
colour = q.dll_call_get_global_COLORREF('cquimb_demo_colour')
puts format('  Demo colour = #%02x%02x%02x', colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff)
puts "  procedures run: #{QuimbScripts.calls.map(&:first).join(', ')}"

palette_png = File.join(out, 'quimbelorn_demo_palette.png')
puts "Modeless dialog returned #{q.dll_call_load_dialog('quimb_demo_palette')} (0: open); up: " \
     "#{q.dll_call_is_dialog_up('quimb_demo_palette')}, current: #{q.dll_call_get_current_dialog}"
palette = 'Quimbelorn Palette'
person(palette, 'choose a layer, write a note, then press OK; the script sleeps meanwhile') do
  kit.script_choose_sid(palette, 'layer', 1)
  kit.script_set_text_sid(palette, 'note', 'Check the door swing')
  kit.pump_messages
  q.dll_call_dialog_do_getvals('quimb_demo_palette')
end
kit.render_window_png(kit.dialog_handle('quimb_demo_palette'), palette_png)
puts "  rendered to #{palette_png}"
unless DESKTOP
  kit.script_click_sid(palette, 'IDOK')
  kit.pump_messages
end
wait_until_closed(palette)
puts "  squimb_demo_layer = #{q.dll_call_get_global_String('squimb_demo_layer')}, " \
     "squimb_demo_note = #{q.dll_call_get_global_String('squimb_demo_note')}"
puts "  after OK: up: #{q.dll_call_is_dialog_up('quimb_demo_palette')}"

# The attribute dialogs: the user adds an attribute in the define dialog through the
# sample application's add dialog, looks at it in the edit dialog, and keeps it with OK.
define = 'Define Quimbelorn Attributes'
define_png = File.join(out, 'quimbelorn_demo_attributes.png')
person(define, 'add an attribute with Add (name and title), look at it, then press OK') do
  kit.script_click(define, 11000)
  kit.script_set_text_sid('Add Attribute', 'sname', 'Finish')
  kit.script_set_text_sid('Add Attribute', 'stitle', 'Door finish')
  kit.script_click_sid('Add Attribute', 'IDOK')
  kit.script_click_sid('Edit Attribute', 'IDCANCEL')
end
kit.script_render(define, define_png)
kit.script_click(define, 1) unless DESKTOP
puts "Define attributes returned #{q.dll_call_quimb_define_attributes}; rendered to #{define_png}"

# The road of one component: the browser opens on the scripts' last part, renders its
# preview off-screen, and Place hands the part's names to the scripts.
require_relative 'demo_library'
library_root = File.join(scratch, 'library')
DemoLibrary.install(q, library_root)
DemoLibrary.define_geometry_walk
# The host looks down at the model from the front left; the preview takes its angles.
Sketchup.active_model.active_view.camera.direction = Geom::Vector3d.new(1, 0.99, -1.43)
q.dll_call_set_global_String('sff_skp_spartno', 'B')
QuimbScripts.reset
puts "Library browser opened: #{q.dll_call_select_component}"
browser = 'Select Component to Place'
browser_png = File.join(out, 'quimbelorn_demo_library.png')
kit.script_render(browser, browser_png)
kit.pump_messages unless DESKTOP
puts "  rendered to #{browser_png}"
person(browser, 'choose a part, press Place, then close the window') do
  kit.script_click(browser, 31020)
  kit.pump_messages
end
wait_until_closed(browser)
puts "  placed #{q.dll_call_get_global_String('sff_skp_scomponent')} " \
     "(#{q.dll_call_get_global_String('sff_skp_fullpath').sub(library_root, '')}); " \
     "procedures run: #{QuimbScripts.calls.map(&:first).join(', ')}"
unless DESKTOP
  kit.script_close(browser)
  kit.pump_messages
end

# A report: the scripts fill the report model and the report's variables, the
# library writes the RTF skeleton, the table CSV and the key file and starts the
# converter (here the LibreOffice stand-in), which makes the PDF.
require_relative 'demo_report'
QuimbelornTest.set_trace_switches(ruby: false)
root = File.join(scratch, 'report')
DemoReport.fill(q, DemoReport.install(root))
q.dll_call_create_report
Process.waitall # the converter goes on after the call returns
made = File.join(root, 'Documents', 'Kitchen Cabinets.pdf')
pdf = File.join(out, 'quimbelorn_demo_report.pdf')
FileUtils.cp(made, pdf) if File.file?(made)
puts "Report PDF:   #{File.file?(made) ? pdf : "#{pdf} (not made)"}"
