# One process of the method sweep (test_method_sweep.rb): calls one method of the class
# Quimbelorn with every hostile value in every argument position, the other positions
# holding the method's ordinary arguments. Every call must end in a value or a Ruby
# exception, and a String handed over must come back unchanged; the process then says
# so on its standard output. Before each call it names the call on standard error, so
# that a crash names the call that caused it.
require 'fileutils'
require 'sketchup'
require 'quimbelorn_scripts'
require 'QuimbelornTest'

# Conversions that raise.
class SweepRaiser
  %i[to_s to_str to_i to_int to_f to_ary to_hash].each { |name| define_method(name) { raise "#{name} raised" } }
end

# Conversions that throw to the catch around the call.
class SweepThrower
  %i[to_s to_str to_i to_int to_f to_ary to_hash].each { |name| define_method(name) { throw :sweep_throw, name } }
end

HOSTILE = {
  'nil' => -> { nil },
  '0' => -> { 0 },
  '-1' => -> { -1 },
  '2**70' => -> { 2**70 },
  'NaN' => -> { Float::NAN },
  'empty string' => -> { +'' },
  '100,000 characters' => -> { 'x' * 100_000 },
  'NUL byte' => -> { +"a\0b" },
  'invalid UTF-8' => -> { (+"\xff\xfe\xfd").force_encoding('UTF-8') },
  'empty Array' => -> { [] },
  'empty Hash' => -> { {} },
  'Symbol' => -> { :sweep },
  'plain Object' => -> { Object.new },
  'raising conversions' => -> { SweepRaiser.new },
  'throwing conversions' => -> { SweepThrower.new }
}.freeze

work = ENV.fetch('SWEEP_WORK')
image = File.join(work, 'sweep.png')
FileUtils.cp(ENV.fetch('SWEEP_IMAGE'), image)
text_file = File.join(work, 'sweep.txt')
File.write(text_file, "sweep\n")

# The open dialog that the methods on open dialogs name.
dialog = 'quimb_palette'
DIALOG_METHODS = %i[dll_call_enable_control dll_call_set_item_text dll_call_set_dialog_title dll_call_is_dialog_up
                    dll_call_dialog_do_getvals dll_call_unload_dialog dll_call_update_dialog dll_call_set_progress
                    dll_call_load_image dll_call_selection_list_box].freeze
# The ordinary arguments of the methods that need more than a text in each place.
ORDINARY = {
  dll_call_init: ['QuimbScripts.', 'Sweep Vendor', 'Sweep', 0],
  dll_call_set_application_folder: [ENV.fetch('SWEEP_APPLICATION'), nil],
  dll_call_set_unit: [2],
  dll_call_getini: ['Sweep', 'key', 'default', File.join(work, 'sweep.ini')],
  dll_call_putini: ['Sweep', 'key', 'value', File.join(work, 'sweep.ini')],
  dll_call_execute_command: [work, 'true', 0, 1],
  dll_call_check_file_for_write: [File.join(work, 'written.txt'), false, false, false],
  dll_call_sleep_dialog: ['Working', 'step', 1],
  dll_call_load_dialog: ['quimb_setup'],
  dll_call_load_dialog_special: ['quimb_setup', '', ''],
  dll_call_load_support_dlg: ['quimb_setup'],
  dll_call_enable_control: [dialog, 'name', true],
  dll_call_set_item_text: [dialog, 'name', 'text'],
  dll_call_set_dialog_title: [dialog, 'Title'],
  dll_call_is_dialog_up: [dialog],
  dll_call_dialog_do_getvals: [dialog],
  dll_call_unload_dialog: [dialog],
  dll_call_update_dialog: [dialog],
  dll_call_set_progress: [dialog, 'progress', 'Title', 0, 10, 5],
  dll_call_load_image: [dialog, 'picture', 'quimb', 'swatch.png'],
  dll_call_selection_list_box: [dialog, 'choices', 'get_count', 0, 'value'],
  dll_call_get_image_data: [image, 'width'],
  dll_call_adjust_illumination: [image, File.join(work, 'level.png')],
  dll_call_trim_alpha: [image, File.join(work, 'trimmed_alpha.png')],
  dll_call_make_alpha: [image, File.join(work, 'alpha.png'), true, 0xffffff],
  dll_call_make_alpha2: [image, image, File.join(work, 'alpha2.png'), true, 0xffffff],
  dll_call_make_tileable: [image, File.join(work, 'tiled.png'), 'both'],
  dll_call_make_bump_map: [image, File.join(work, 'bump.png')],
  dll_call_get_skp_thumbnail: [File.join(work, 'model.skp'), File.join(work, 'thumb.png'), 64, 64],
  dll_call_get_image_size: [image, nil],
  dll_call_trim_image: [image, File.join(work, 'trimmed.png')],
  dll_call_preset_global_String: ['squimb_sweep', 'g', 'text', 0],
  dll_call_preset_global_int: ['iquimb_sweep', 'g', 1, 0],
  dll_call_preset_global_bool: ['bquimb_sweep', 'g', true, 0],
  dll_call_preset_global_COLORREF: ['cquimb_sweep', 'g', 255, 0],
  dll_call_preset_global_double: ['rquimb_sweep', 'g', 1.5, 0],
  dll_call_get_globals: [false, false],
  dll_call_launch_file_dialog: [text_file, 'Sweep', false],
  dll_call_show_text_box: ['text', 'Title'],
  dll_call_to_csv: ['a,b', ','],
  dll_call_load_language_handler: [File.join(work, 'sweep.lng')],
  dll_call_save_language_handler_strings: [File.join(work, 'saved.lng')],
  dll_call_format_currency: [12.5],
  dll_call_browse_file: ['Title', work, 'All files (*.*)|*.*||', 1],
  dll_call_browse_for_folder: ['Title', work],
  dll_call_add_edge: [0, 0, 0, 1, 1, 1],
  dll_call_add_face: [0xff0000],
  dll_call_add_vertex_full: [0, 0, 0, 0, 0, 1],
  dll_call_start_report: [3],
  dll_call_add_attribute_field: ['cost', 'Cost', 'Numeric', 2, 10, 'true', 'Right'],
  dll_call_quimb_edit_attributes: [0],
  dll_call_quimb_get_attribute_settings: [[], 'all']
}.freeze

q = Quimbelorn.new
q.dll_call_init('QuimbScripts.', 'Sweep Vendor', 'Sweep', 0)
q.dll_call_set_application_folder(ENV.fetch('SWEEP_APPLICATION'), nil)

name = ARGV.fetch(0).to_sym
arity = q.method(name).arity
ordinary = ORDINARY.fetch(name) { Array.new(arity) { 'quimb_sweep' } }
calls = 0
arity.times do |position|
  HOSTILE.each do |label, make|
    q.dll_call_load_dialog(dialog) if DIALOG_METHODS.include?(name) && !q.dll_call_is_dialog_up(dialog)
    arguments = ordinary.map(&:dup)
    value = make.call
    arguments[position] = value
    before = value.is_a?(String) ? value.b : nil
    $stderr.puts "CALL #{name} argument #{position + 1}: #{label}"
    catch(:sweep_throw) do
      q.public_send(name, *arguments)
    rescue SystemExit, SignalException
      raise
    rescue Exception # the frame's own error is an Exception
      nil
    end
    abort "#{name} argument #{position + 1}: the #{label} String was changed" if before && value.b != before
    calls += 1
  end
end
puts "SWEPT #{name} #{calls}"
