#!/usr/bin/env ruby
# Draws the 16 x 16 button pictures of the example application folder and writes them under examples/appl/ as
# 24-bit BMP and 8-bit RGB PNG files. The background is the key colour (192, 192, 192) that the button drawing swaps
# for the button face, so no other pixel uses it. Run from anywhere: ruby tools/make_example_icons.rb
require 'fileutils'
require 'zlib'

KEY = [192, 192, 192].freeze
SELECTED = [204, 228, 247].freeze
INK = [40, 40, 40].freeze
WHITE = [255, 255, 255].freeze
GREY = [128, 128, 128].freeze
LIGHT = [224, 224, 224].freeze
BLUE = [60, 110, 200].freeze
PALE_BLUE = [150, 190, 240].freeze
GLASS = [200, 225, 250].freeze
GREEN = [20, 150, 40].freeze
RED = [200, 40, 40].freeze
BROWN = [120, 80, 40].freeze
CUBE_FACES = [LIGHT, PALE_BLUE, GREY].freeze
CARDBOARD = [[240, 210, 150], [210, 170, 100], [170, 125, 70]].freeze

# A 16 x 16 picture with a few drawing operations in pixel coordinates (x right, y down).
class Icon
  SIZE = 16
  attr_reader :rows

  def initialize(background = KEY)
    @rows = Array.new(SIZE) { Array.new(SIZE, background) }
  end

  def dot(x, y, colour)
    @rows[y][x] = colour if x.between?(0, SIZE - 1) && y.between?(0, SIZE - 1)
  end

  # A rectangle with its corners included, outlined in edge and filled with fill.
  def box(x0, y0, x1, y1, edge, fill = edge)
    (y0..y1).each { |y| (x0..x1).each { |x| dot(x, y, [x0, x1].include?(x) || [y0, y1].include?(y) ? edge : fill) } }
  end

  def line(x0, y0, x1, y1, colour, dashed: false)
    steps = [(x1 - x0).abs, (y1 - y0).abs].max
    (0..steps).each do |i|
      t = steps.zero? ? 0.0 : i.to_f / steps
      dot((x0 + (x1 - x0) * t).round, (y0 + (y1 - y0) * t).round, colour) unless dashed && i.odd?
    end
  end

  # Fills the pixels inside the polygon, its corners given in the coordinates of the pixels themselves (like line).
  def polygon(points, colour)
    each_centre do |x, y|
      px, py = x + 0.01, y + 0.01
      inside = false
      points.each_with_index do |(ax, ay), i|
        bx, by = points[i - 1]
        inside = !inside if (ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay).to_f
      end
      dot(x, y, colour) if inside
    end
  end

  # The pixels between two radii, optionally only from one angle to another (degrees, counter-clockwise, 0 = right).
  def ring(cx, cy, inner, outer, colour, from: 0, to: 360)
    each_centre do |x, y, px, py|
      angle = Math.atan2(cy - py, px - cx) * 180 / Math::PI
      dot(x, y, colour) if Math.hypot(px - cx, py - cy).between?(inner, outer) && (angle - from) % 360 <= to - from
    end
  end

  # An ASCII-art map; each character the legend names sets a pixel, the others leave it alone.
  def map(art, legend, ox, oy)
    art.each_with_index { |row, y| row.each_char.with_index { |ch, x| dot(ox + x, oy + y, legend[ch]) if legend[ch] } }
  end

  def mirrored
    Icon.new.tap { |copy| copy.rows.each_with_index { |row, y| row.replace(@rows[y].reverse) } }
  end

  private

  def each_centre
    SIZE.times { |y| SIZE.times { |x| yield x, y, x + 0.5, y + 0.5 } }
  end
end

def picture(background = KEY, &block) = Icon.new(background).tap(&block)

# A cube seen from above a corner, its edges at a slope of one half, from the upper-left corner (left, top).
def iso_cube(icon, left, top, half, height, faces)
  t = [left + half, top]
  l = [left, top + half / 2]
  r = [left + 2 * half, top + half / 2]
  m = [left + half, top + half]
  lb, mb, rb = [l, m, r].map { |x, y| [x, y + height] }
  [[l, t, r, m], [l, m, mb, lb], [m, r, rb, mb]].zip(faces) { |face, colour| icon.polygon(face, colour) }
  [[l, t], [t, r], [r, m], [m, l], [m, mb], [l, lb], [r, rb], [lb, mb], [mb, rb]].each { |a, b| icon.line(*a, *b, INK) }
end

# An arrow along a circle round (8, 8.5), running counter-clockwise from one angle to the other, its head at the end.
def curved_arrow(icon, colour, from, to, radius = 5.2)
  icon.ring(8, 8.5, radius - 1.2, radius + 1.2, colour, from: from, to: to)
  a = to * Math::PI / 180
  dx, dy = Math.cos(a), -Math.sin(a)
  x, y = 7.5 + radius * dx, 8 + radius * dy
  icon.polygon([[x + dy * 4, y - dx * 4], [x + dx * 3.8, y + dy * 3.8], [x - dx * 3.8, y - dy * 3.8]], colour)
end

# A magnifying glass round (c, c) with its handle to the lower right, and a plus or minus in the glass.
def magnifier(icon, c, radius, sign = nil)
  icon.ring(c, c, 0, radius - 1.4, GLASS)
  icon.ring(c, c, radius - 1.4, radius, INK)
  start = (c + radius * 0.6).floor
  [0, 1].each { |d| icon.line(start + d, start, 14 + d, 14, BROWN) }
  middle = c.floor
  icon.line(middle - 2, middle, middle + 2, middle, INK) if sign
  icon.line(middle, middle - 2, middle, middle + 2, INK) if sign == :plus
end

# What each side view shows in its face: a dot for the top, else the side's letter.
SIDE_MARKS = {
  'top' =>   %w[..... .XXX. XXXXX XXXXX XXXXX .XXX. .....],
  'front' => %w[XXXXX X.... X.... XXXX. X.... X.... X....],
  'back' =>  %w[XXXX. X...X X...X XXXX. X...X X...X XXXX.],
  'left' =>  %w[X.... X.... X.... X.... X.... X.... XXXXX],
  'right' => %w[XXXX. X...X X...X XXXX. X.X.. X..X. X...X]
}.freeze

# The visible back edges of a box whose front is (1, 5) to (10, 14), seen from a little above and to the right.
BOX_EDGES = [[5, 1, 14, 1], [14, 1, 14, 10], [1, 5, 5, 1], [10, 5, 14, 1], [10, 14, 14, 10]].freeze

# The paint drops in front of the spray can's nozzle.
SPRAY = [[9, 0], [9, 2], [10, 4], [11, 1], [11, 6], [12, 3], [13, 5], [14, 0], [14, 2], [15, 4]].freeze

# A small box seen from the front, for inside a magnifying glass.
SMALL_CUBE = %w[..XXXXX .XTTTXX XXXXXSX XFFFXSX XFFFXSX XFFFXX. XXXXX..].freeze

# A plus or minus in a box, beside the dotted lines of a tree with two items.
def tree(icon, sign)
  [[4, 10, 4, 14], [6, 14, 10, 14], [10, 4, 12, 4]].each { |ends| icon.line(*ends, GREY, dashed: true) }
  [[13, 3, 15, 5], [11, 13, 13, 15]].each { |corners| icon.box(*corners, BLUE) }
  icon.box(0, 0, 8, 8, GREY, WHITE)
  icon.line(2, 4, 6, 4, INK)
  icon.line(4, 2, 4, 6, INK) if sign == :plus
end

# Two bars: the grey one stays, the blue one is placed, and the red line marks the heights that meet. The first
# letter of the mode is the placed bar's edge (t top, b bottom), the second the edge of the bar that stays.
def placement(icon, mode)
  fixed, placed, meet = {
    'tb' => [[2, 2, 13, 6], [2, 7, 13, 11], 7], 'bt' => [[2, 8, 13, 12], [2, 3, 13, 7], 7],
    'tt' => [[1, 3, 6, 13], [9, 3, 14, 8], 3], 'bb' => [[1, 2, 6, 12], [9, 7, 14, 12], 12]
  }.fetch(mode)
  icon.box(*fixed, INK, GREY)
  icon.box(*placed, INK, PALE_BLUE)
  icon.line(0, meet, 15, meet, RED)
end

def view_icons
  iso = picture { |icon| iso_cube(icon, 2, 1, 6, 7, CUBE_FACES) }
  views = { 'view_iso.bmp' => iso, 'view_iso2.bmp' => iso.mirrored }
  SIDE_MARKS.each do |side, mark|
    views["view_#{side}.bmp"] = picture do |icon|
      icon.box(1, 2, 14, 13, INK, PALE_BLUE)
      icon.map(mark, { 'X' => INK }, 6, 4)
    end
  end
  ccw = picture { |icon| curved_arrow(icon, BLUE, 0, 170) }
  views.merge('ccw.bmp' => ccw, 'cw.bmp' => ccw.mirrored)
end

def browser_icons
  {
    'component.bmp' => picture { |icon| iso_cube(icon, 2, 1, 6, 7, CARDBOARD) },
    'cursor_arrow.bmp' => picture do |icon|
      outline = [[3, 0], [3, 13], [6, 10], [8, 15], [10, 14], [8, 9], [12, 9]]
      icon.polygon(outline, WHITE)
      outline.each_with_index { |a, i| icon.line(*outline[i - 1], *a, INK) }
    end,
    'spraypaint.bmp' => picture do |icon|
      icon.box(2, 6, 7, 15, INK, RED)
      icon.line(3, 7, 3, 14, [240, 130, 130])
      icon.box(3, 4, 6, 5, INK, LIGHT)
      icon.box(6, 2, 7, 3, INK)
      SPRAY.each { |x, y| icon.dot(x, y, RED) }
    end,
    'expand_tree.bmp' => picture { |icon| tree(icon, :plus) },
    'shrink_tree.bmp' => picture { |icon| tree(icon, :minus) },
    'check.bmp' => picture do |icon|
      [7, 8, 9].each { |y| icon.line(2, y, 6, y + 4, GREEN) }
      [7, 8, 9].each { |y| icon.line(6, y + 4, 13, y - 5, GREEN) }
    end,
    'binocula.bmp' => picture do |icon|
      [[2, 2, 6, 7], [9, 2, 13, 7], [6, 6, 9, 9]].each { |corners| icon.box(*corners, INK, GREY) }
      [4.5, 11.5].each { |cx| icon.ring(cx, 10.5, 2.3, 3.9, INK) }
      [4.5, 11.5].each { |cx| icon.ring(cx, 10.5, 0, 2.3, GLASS) }
    end,
    'refresh.bmp' => picture { |icon| curved_arrow(icon, GREEN, 130, 400, 4.8) },
    'wireframe.bmp' => picture do |icon|
      [[5, 10, 14, 10], [5, 1, 5, 10], [1, 14, 5, 10]].each { |ends| icon.line(*ends, GREY, dashed: true) }
      icon.box(1, 5, 10, 14, INK, KEY)
      BOX_EDGES.each { |ends| icon.line(*ends, INK) }
    end,
    'solid.bmp' => picture do |icon|
      icon.polygon([[1, 5], [5, 1], [15, 1], [11, 5]], LIGHT)
      icon.polygon([[11, 5], [15, 1], [15, 11], [11, 15]], GREY)
      icon.box(1, 5, 10, 14, INK, PALE_BLUE)
      BOX_EDGES.each { |ends| icon.line(*ends, INK) }
    end,
    'zoomin.bmp' => picture { |icon| magnifier(icon, 6.5, 5.5, :plus) },
    'zoomout.bmp' => picture { |icon| magnifier(icon, 6.5, 5.5, :minus) }
  }
end

def placement_icons
  { '' => KEY, 's' => SELECTED }.flat_map do |ending, background|
    %w[tb tt bb bt].map { |mode| ["z-#{mode}#{ending}.png", picture(background) { |icon| placement(icon, mode) }] }
  end.to_h
end

def search_icon
  picture do |icon|
    magnifier(icon, 6.5, 5.9)
    icon.map(SMALL_CUBE, { 'X' => INK, 'T' => LIGHT, 'F' => PALE_BLUE, 'S' => GREY }, 3, 3)
  end
end

def bmp(rows)
  pixels = rows.reverse.map { |row| row.map { |r, g, b| [b, g, r].pack('C3') }.join }.join
  header = [40, rows[0].size, rows.size, 1, 24, 0, pixels.bytesize, 2835, 2835, 0, 0].pack('Vl<l<vvVVl<l<VV')
  ['BM', 14 + header.bytesize + pixels.bytesize, 0, 0, 14 + header.bytesize].pack('a2Vvvl<') + header + pixels
end

def png(rows)
  chunk = ->(type, data) { [data.bytesize].pack('N') + type + data + [Zlib.crc32(type + data)].pack('N') }
  raw = rows.map { |row| "\0" + row.flatten.pack('C*') }.join
  "\x89PNG\r\n\x1a\n".b + chunk.call('IHDR', [rows[0].size, rows.size, 8, 2, 0, 0, 0].pack('NNC5')) +
    chunk.call('IDAT', Zlib::Deflate.deflate(raw)) + chunk.call('IEND', '')
end

pictures = { 'comm' => view_icons.merge(browser_icons, placement_icons),
             'KvTools' => { '3d_search.bmp' => search_icon } }
pictures.each do |application, icons|
  folder = File.expand_path("../examples/appl/#{application}/images", __dir__)
  FileUtils.mkdir_p(folder)
  icons.each do |name, icon|
    File.binwrite(File.join(folder, name), name.end_with?('.png') ? png(icon.rows) : bmp(icon.rows))
    puts File.join(folder, name)
  end
end
