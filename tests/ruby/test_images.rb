# The image methods end to end: files written here, measured, trimmed and keyed
# through the library, with the errors a script sees.
require 'test_helper'
require 'fileutils'
require 'tmpdir'
require 'zlib'

class TestImages < Minitest::Test
  include QuimbelornTestCase

  ImageSize = Struct.new(:width, :height, :xmin, :ymin, :xmax, :ymax)

  def setup
    super
    @dir = Dir.mktmpdir('quimbelorn-images')
  end

  def teardown
    FileUtils.remove_entry(@dir)
  end

  # An 8-bit RGB PNG whose pixel (x, y) is the [r, g, b] the block gives.
  def write_png(name, width, height)
    rows = (0...height).map { |y| "\0" + (0...width).map { |x| yield(x, y).pack('C3') }.join }
    chunk = ->(type, data) { [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N') }
    png = "\x89PNG\r\n\x1a\n".b + chunk.call('IHDR', [width, height, 8, 2, 0, 0, 0].pack('N2C5')) +
          chunk.call('IDAT', Zlib::Deflate.deflate(rows.join)) + chunk.call('IEND', '')
    path = File.join(@dir, name)
    File.binwrite(path, png)
    path
  end

  def error_messages
    QuimbelornTest.error_reports.map { |report| [report[:type], report[:message]] }
  end

  def test_measure_trim_and_key_an_image
    white = [255, 255, 255]
    source = write_png('dots.png', 6, 4) { |x, y| x.between?(2, 3) && y == 1 ? [0, 0, 255] : white }

    size = ImageSize.new
    assert_equal true, @q.dll_call_get_image_size(source, size)
    assert_equal [6, 4, 2, 1, 3, 1], size.to_a

    assert_equal 6, @q.dll_call_get_image_data(source, 'width')
    assert_in_delta 4.0 / 6, @q.dll_call_get_image_data(source, 'height_to_width')
    assert_nil @q.dll_call_get_image_data(source, 'Width')
    # A name that differs only in letter case finds the file, as on the host's platform.
    assert_equal 6, @q.dll_call_get_image_data(File.join(@dir, 'DOTS.PNG'), 'width')

    trimmed = File.join(@dir, 'trimmed.bmp')
    assert_equal true, @q.dll_call_trim_image(source, trimmed)
    assert_equal [2, 1], [@q.dll_call_get_image_data(trimmed, 'width'), @q.dll_call_get_image_data(trimmed, 'height')]

    keyed = File.join(@dir, 'keyed.png')
    assert_equal true, @q.dll_call_make_alpha(source, keyed, true, 0xFFFFFF)
    assert_equal 2, @q.dll_call_get_image_data(keyed, 'width')
    assert_equal true, @q.dll_call_make_alpha2(source, source, keyed, false, '#ffffff')
    assert_equal true, @q.dll_call_adjust_illumination(source, File.join(@dir, 'level.png'))
    assert_equal true, @q.dll_call_trim_alpha(keyed, File.join(@dir, 'cut.png'))
    assert_empty error_messages
  end

  def test_missing_files_and_wrong_types
    missing = File.join(@dir, 'missing.png')
    out = File.join(@dir, 'out.png')
    assert_equal false, @q.dll_call_get_image_size(missing, ImageSize.new)
    assert_equal false, @q.dll_call_trim_image(missing, out)
    assert_equal false, @q.dll_call_make_tileable(missing, out, 'r')
    assert_equal false, @q.dll_call_make_alpha(missing, out, false, 0)
    assert_nil @q.dll_call_get_image_data(missing, 'width')
    assert_equal [[4, "Could not load image: #{missing}"], [4, "Could not load image: #{missing}"],
                  [4, "Could not load image: #{missing}"], [4, "Could not create load image : #{missing}"],
                  [4, "Image not found: #{missing}"]], error_messages

    QuimbelornTest.clear_captures
    assert_equal false, @q.dll_call_trim_alpha(nil, out)
    assert_equal [[4, 'Could not create load image : ']], error_messages

    source = write_png('one.png', 1, 1) { [1, 2, 3] }
    assert_raises(TypeError) { @q.dll_call_make_alpha(source, out, false, [1, 2]) }
    refute File.exist?(out)
  end
end
