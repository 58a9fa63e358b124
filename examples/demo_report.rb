# The demo's report: an installation with the converter stand-in in a scratch
# folder, and a small report filled from Ruby as the scripts fill theirs.
require 'fileutils'
require 'zlib'

module DemoReport
  SOURCE = File.expand_path('..', __dir__)

  module_function

  # Lays out the application and install folders under root, installs the converter
  # stand-in and points the library's folders there; returns the application folder.
  def install(root)
    app = File.join(root, 'app')
    install = File.join(root, 'install')
    %w[app/appl app/RTF2PDF install/rtf2pdf temp Documents].each { |f| FileUtils.mkdir_p(File.join(root, f)) }
    FileUtils.cp(File.join(SOURCE, 'examples/report/skp_image_area_rtf.txt'), File.join(install, 'rtf2pdf'))
    File.write(File.join(app, 'RTF2PDF', 'VORorodu_redudovi.dod'), '')
    converter = File.join(app, 'RTF2PDF', 'rtf2pdf.exe')
    FileUtils.cp(File.join(SOURCE, 'tools/rtf2pdf_standin.rb'), converter)
    File.chmod(0o755, converter)
    ENV['QUIMBELORN_INSTALL_ROOT'] = install
    ENV['QUIMBELORN_TEMP'] = File.join(root, 'temp')
    ENV['XDG_DOCUMENTS_DIR'] = File.join(root, 'Documents')
    # The project's own settings, which the library copies for the scripts.
    FileUtils.mkdir_p(File.join(root, 'project'))
    File.write(File.join(root, 'project', 'demo_settings.csv'), "setting,value\r\nfitting,excluded\r\n")
    write_png(File.join(root, 'logo.png'), 96, 48) { |x, y| x < 48 ? [20, 60, 160] : [240, 240 - y * 2, 40] }
    write_png(File.join(root, 'model_view.png'), 320, 160) { |_x, y| y < 100 ? [150, 190, 240 - y] : [90, 140, 60] }
    app
  end

  # An RGB PNG file whose pixel colours the block gives; the host would render the view.
  def write_png(path, width, height)
    chunk = ->(type, data) { [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N') }
    rows = (0...height).map { |y| "\0".b + (0...width).map { |x| yield(x, y).pack('C3') }.join }.join
    File.binwrite(path, "\x89PNG\r\n\x1a\n".b + chunk.call('IHDR', [width, height, 8, 2, 0, 0, 0].pack('N2C5')) +
                        chunk.call('IDAT', Zlib::Deflate.deflate(rows)) + chunk.call('IEND', ''))
  end

  SETTINGS = {
    'squimb_report_title_substituted' => 'Kitchen Cabinets',
    'squimb_report_heading_substituted' => 'Bill of materials',
    'squimb_report_intro_substituted' => 'The cabinets of the kitchen model, as placed.',
    'squimb_report_caption_substituted' => 'Parts',
    'squimb_report_body_substituted' => 'Prices do not include fitting.',
    'squimb_report_trailer_substituted' => 'Made with the Quimbelorn demo.',
    'skvreports_project_name' => 'Demo Kitchen',
    'skvreports_author' => 'Demo Author',
    'spdf_title' => 'Kitchen Cabinets',
    'spdf_author' => 'Demo Author',
    'spdf_subject' => 'Bill of materials',
    'ikvreports_page_size' => 0,
    'ikvreports_page_orientation' => 0,
    'rkvreports_left_margin' => 0.75,
    'rkvreports_right_margin' => 0.75,
    'rkvreports_top_margin' => 1.0,
    'rkvreports_bottom_margin' => 1.0,
    'rquimb_skp_image_ht' => 3.0,
    'bquimb_skp_image' => true,
    'ikvreports_logo_pos' => 2,
    'rkvreports_logo_height' => 0.75
  }.freeze

  # The variable methods by the type letter that begins a variable's name.
  SETTERS = { 's' => :dll_call_set_global_String, 'i' => :dll_call_set_global_int,
              'r' => :dll_call_set_global_double, 'b' => :dll_call_set_global_bool }.freeze

  COLUMNS = [
    %w[part_no Part Text], %w[desc Description Text], %w[qty Quantity Numeric], %w[price Price Currency]
  ].freeze
  ROWS = [
    ['KB-600', 'Base cabinet 600', '4', '$1,240.00'],
    ['KW-400', 'Wall cabinet 400', '3', '$615.00'],
    ['KT-2400', 'Worktop, oak, 2400', '1', '$389.50']
  ].freeze

  # Fills the report model and the report's variables.
  def fill(quimbelorn, app_folder)
    quimbelorn.dll_call_set_application_folder(app_folder, nil)
    root = File.dirname(app_folder)
    pictures = { 'squimb_logo_image_file' => 'logo.png', 'skvreports_temp_image' => 'model_view.png' }
    pictures.each { |name, file| quimbelorn.dll_call_set_global_String(name, File.join(root, file)) }
    quimbelorn.dll_call_set_global_String('skvreports_project_full_path', File.join(root, 'project'))
    quimbelorn.dll_call_set_global_String('skvreports_project_base_name', 'demo')
    SETTINGS.each { |name, value| quimbelorn.send(SETTERS.fetch(name[0]), name, value) }
    quimbelorn.dll_call_start_report(COLUMNS.size)
    COLUMNS.each do |name, title, type|
      quimbelorn.dll_call_add_attribute_field(name, title, type, type == 'Text' ? -1 : 2, 0, 'n', 'left')
    end
    ROWS.each do |row|
      quimbelorn.dll_call_start_report_row
      row.each { |cell| quimbelorn.dll_call_add_attribute_field_to_report_row(cell) }
      quimbelorn.dll_call_add_report_row
    end
  end
end
