# Model thumbnails and bump maps as the scripts call them: no shell offers thumbnails
# here, and the bump-map tool is a stand-in installed in a scratch install folder.
require 'test_helper'
require 'fileutils'
require 'tmpdir'
require 'zlib'

class TestModelImages < Minitest::Test
  include QuimbelornTestCase

  TOOL = File.expand_path('../fixtures/bumpmap/BumpMapTool.exe', __dir__)

  def setup
    super
    @dir = Dir.mktmpdir('quimbelorn-model-images')
  end

  def teardown
    ENV.delete('QUIMBELORN_INSTALL_ROOT')
    QuimbelornTest.use_real_clock
    FileUtils.remove_entry(@dir)
  end

  def error_messages
    QuimbelornTest.error_reports.map { |report| [report[:type], report[:message]] }
  end

  # A black 8-bit RGB PNG.
  def write_png(name, width, height)
    rows = Array.new(height) { "\0" + "\0" * (3 * width) }
    chunk = ->(type, data) { [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N') }
    png = "\x89PNG\r\n\x1a\n".b + chunk.call('IHDR', [width, height, 8, 2, 0, 0, 0].pack('N2C5')) +
          chunk.call('IDAT', Zlib::Deflate.deflate(rows.join)) + chunk.call('IEND', '')
    File.join(@dir, name).tap { |path| File.binwrite(path, png) }
  end

  def install_tool
    tool_folder = File.join(@dir, 'install', 'bumpmap')
    FileUtils.mkdir_p(tool_folder)
    FileUtils.mkdir_p(File.join(@dir, 'app', 'appl'))
    tool = File.join(tool_folder, 'BumpMapTool.exe')
    FileUtils.cp(TOOL, tool)
    File.chmod(0o755, tool)
    ENV['QUIMBELORN_INSTALL_ROOT'] = File.join(@dir, 'install')
    @q.dll_call_set_application_folder(File.join(@dir, 'app'), nil)
    tool
  end

  def tool_arguments
    File.binread(File.join(@dir, 'install', 'bumpmap', 'arguments')).split("\0")
  end

  def test_thumbnail_without_a_shell_writes_nothing
    model = File.join(@dir, 'house.skp')
    File.write(model, 'model')
    image = File.join(@dir, 'house.png')
    assert_equal false, @q.dll_call_get_skp_thumbnail(model, image, 64, 48)
    assert_equal false, @q.dll_call_get_skp_thumbnail(File.join(@dir, 'none.skp'), image, '64', nil)
    assert_equal false, @q.dll_call_get_skp_thumbnail(nil, nil, nil, nil)
    refute File.exist?(image)
    assert_empty error_messages
    assert_raises(TypeError) { @q.dll_call_get_skp_thumbnail(model, image, [64], 48) }
  end

  def test_bump_map_at_the_size_of_the_trimmed_image
    tool = install_tool
    QuimbelornTest.use_manual_clock(1000.0)
    input = File.join(@dir, 'texture.png')
    bump = File.join(@dir, 'bump.bmp')
    assert_equal false, @q.dll_call_make_bump_map(input, bump)
    assert_equal [[4, 'ImageSize not set, save Trimmed Image first.']], error_messages

    QuimbelornTest.clear_captures
    assert_equal true, @q.dll_call_trim_image(write_png('source.png', 120, 80), input)
    assert_equal true, @q.dll_call_make_bump_map(input, bump)
    assert_equal [tool, "input:#{input}", "bmfile:#{bump}", 'width:120', 'height:80'], tool_arguments
    assert_equal true, @q.dll_call_make_bump_map(12, nil)
    assert_equal [tool, 'input:12', 'bmfile:', 'width:120', 'height:80'], tool_arguments
    assert_empty error_messages

    File.delete(tool)
    assert_equal false, @q.dll_call_make_bump_map(input, bump)
    command = "\"#{tool}\" \"input:#{input}\" \"bmfile:#{bump}\" width:120 height:80"
    assert_equal [[4, "File Conversion failure. Process could not be started.\nCould not convert SKP file:\n\n" \
                      "SEXEC: #{tool}\nCMD_LINE: #{command}"]], error_messages
  end
end
