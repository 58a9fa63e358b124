#!/usr/bin/env ruby
# A stand-in for the RTF-to-PDF converter, for tests and the demo. Installed as the
# application's RTF2PDF converter, it is started with the path of the key file:
# it fills the markers of the RTF skeleton with the key file's texts, builds the
# table from the CSV file the key file names, and makes the PDF with LibreOffice.
require 'fileutils'
require 'tmpdir'

KEY_PREFIX = '*@KEY:'.freeze
CELL_BORDERS = '\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs'.freeze

# A text file as the library writes it: UTF-8 (a byte-order mark skipped); a file that
# is not valid UTF-8 is taken as Windows-1252.
def read_text(path)
  text = File.binread(path).force_encoding(Encoding::UTF_8).delete_prefix("\uFEFF")
  text.valid_encoding? ? text : text.b.force_encoding(Encoding::Windows_1252).encode(Encoding::UTF_8, undef: :replace)
end

# Keys to lists of values; a line that is not a key continues the value before it.
def read_keys(path)
  keys = Hash.new { |hash, key| hash[key] = [] }
  last = nil
  read_text(path).split(/\r?\n/, -1).each do |line|
    if line.start_with?(KEY_PREFIX)
      key, value = line[KEY_PREFIX.size..].split(';', 2)
      last = keys[key]
      last << (value || '')
    elsif last && !last.empty?
      last[-1] = "#{last[-1]}\n#{line}"
    end
  end
  keys.each_value { |values| values.map! { |value| value.sub(/\n+\z/, '') } }
  keys
end

# The library's CSV form: doubled quotes, and "n or "r for line breaks in a field.
def parse_csv_line(line)
  fields = []
  field = +''
  quoted = false
  i = 0
  while i < line.size
    c = line[i]
    if quoted && c == '"'
      nxt = line[i + 1]
      case nxt
      when '"' then field << '"'
      when 'n' then field << "\n"
      when 'r' then field << "\r"
      else
        quoted = false
        i += 1
        next
      end
      i += 2
      next
    elsif !quoted && c == '"' && field.empty?
      quoted = true
    elsif !quoted && c == ','
      fields << field
      field = +''
    else
      field << c
    end
    i += 1
  end
  fields << field
end

# RTF's number of a UTF-16 unit: a signed 16-bit value.
def rtf_unit(unit)
  unit > 0x7fff ? unit - 0x10000 : unit
end

# A character outside ASCII as the library's RTF writer puts it: a Unicode escape with
# the Windows-1252 byte after it ("?" where there is none); beyond 16 bits both halves.
def rtf_character(char)
  return format("\\'%02x", char.ord) if char.ord < 0x20
  units = char.encode(Encoding::UTF_16BE).unpack('n*')
  return units.map { |unit| "\\u#{rtf_unit(unit)}?" }.join if units.size > 1
  fallback = begin
    format("\\'%02x", char.encode(Encoding::Windows_1252).ord)
  rescue EncodingError
    '?'
  end
  "\\u#{rtf_unit(units.first)}#{fallback}"
end

def rtf_escape(text)
  text.to_s.gsub(/[\\{}]/) { |c| "\\#{c}" }
      .gsub(/\r?\n/, '\\line ')
      .gsub(/[^\x20-\x7e]/) { |c| rtf_character(c) }
end

# A text that the RTF writer escaped (the logo's path), back as plain text.
def rtf_unescape(text)
  units = []
  plain = text.gsub(/\\u(-?\d+)(?:\?|\\'[0-9a-f]{2})|\\'([0-9a-f]{2})|\\([\\{}])/) do
    if Regexp.last_match(1)
      "\u0001#{units.push(Regexp.last_match(1).to_i & 0xffff).size - 1}\u0002"
    elsif Regexp.last_match(2)
      Regexp.last_match(2).hex.chr(Encoding::Windows_1252).encode(Encoding::UTF_8)
    else
      Regexp.last_match(3)
    end
  end
  plain.gsub(/(?:\u0001\d+\u0002)+/) { |run| run.scan(/\d+/).map { |i| units[i.to_i] }.pack('n*').force_encoding(Encoding::UTF_16BE).encode(Encoding::UTF_8) }
end

# A PNG file as an RTF picture; a width alone keeps the picture's proportions.
def png_picture(path, goal = '', width_twips: nil)
  return '' unless path && File.file?(path) && File.binread(path, 8) == "\x89PNG\r\n\x1a\n".b
  data = File.binread(path)
  if width_twips
    width, height = data[16, 8].unpack('N2')
    goal = "\\picwgoal#{width_twips}\\pichgoal#{width_twips * height / [width, 1].max}"
  end
  "{\\pict\\pngblip#{goal}\n#{data.unpack1('H*').scan(/.{1,128}/).join("\n")}\n}"
end

def table_rtf(keys, csv_path, content_twips)
  lines = File.file?(csv_path) ? read_text(csv_path).split(/\r?\n/) : []
  rows = lines.map { |line| parse_csv_line(line) }
  return '' if rows.empty?
  header = rows.first
  columns = rows.map(&:size).max
  right = keys['RJUST']
  width = content_twips / [columns, 1].max
  rtf = +"\\par\\pard\n"
  rows.each_with_index do |row, r|
    rtf << '\\trowd\\trgaph70'
    (1..columns).each { |c| rtf << "#{CELL_BORDERS}\\cellx#{width * c}" }
    (0...columns).each do |c|
      align = r.positive? && right.include?(header[c]) ? '\\qr' : '\\ql'
      font = r.zero? ? '\\f6\\b' : '\\f7\\b0'
      rtf << "\\pard\\intbl#{align}#{font} #{rtf_escape(row[c])}\\cell"
    end
    rtf << "\\row\n"
  end
  rtf << '\\pard'
end

def document_settings(keys)
  twips = ->(key) { keys[key].first.to_i * 20 }
  info = %w[TITLE AUTHOR SUBJECT].map { |k| "{\\#{k.downcase} #{rtf_escape(keys["DOCUMENT_#{k}"].first)}}" }.join
  "{\\info#{info}}\\paperw#{twips['PAGE_WIDTH']}\\paperh#{twips['PAGE_HEIGHT']}" \
    "\\margl#{twips['LEFT_MARGIN']}\\margr#{twips['RIGHT_MARGIN']}" \
    "\\margt#{twips['TOP_MARGIN']}\\margb#{twips['BOTTOM_MARGIN']}\n"
end

def fill_rtf(rtf, keys)
  text = ->(key) { rtf_escape(keys[key].first) }
  content = (keys['PAGE_WIDTH'].first.to_i - keys['LEFT_MARGIN'].first.to_i - keys['RIGHT_MARGIN'].first.to_i) * 20
  rtf = rtf.sub('\\viewkind4') { "#{document_settings(keys)}\\viewkind4" }
  rtf = rtf.gsub(/%IMAGE_(?:LEFT|RIGHT)% (\S*) WIDTH: (\d+)/) do
    png_picture(rtf_unescape(Regexp.last_match(1)), width_twips: Regexp.last_match(2).to_i * 20)
  end
  rtf = rtf.gsub(/\{\\pict\\pngblip([^{}]*?) ?%SKP_IMAGE%\}/) do
    png_picture(keys['SKP_IMAGE'].first, Regexp.last_match(1))
  end
  rtf = rtf.gsub('%IMAGE%test', '').gsub(/%(?:UR|UL|R)%%TITLE%/, '%TITLE%')
  { 'TITLE' => 'TITLE', 'HEADING' => 'HEADER', 'INTRO' => 'INTRO', 'CAPTION' => 'CAPTION', 'BODY' => 'BODY',
    'TRAILER' => 'TRAILER' }.each { |marker, key| rtf = rtf.gsub("%#{marker}%") { text.call(key) } }
  rtf.sub('%TABLE HEADER%', '').sub('%TABLE BODY%') { table_rtf(keys, keys['CSV'].first.to_s, content) }
end

def convert(rtf_path, pdf_path)
  Dir.mktmpdir('rtf2pdf-') do |work|
    source = File.join(work, 'report.rtf')
    FileUtils.cp(rtf_path, source)
    ok = system('soffice', "-env:UserInstallation=file://#{work}/profile", '--headless', '--norestore',
                '--convert-to', 'pdf', '--outdir', work, source, out: File::NULL, err: File::NULL)
    made = File.join(work, 'report.pdf')
    abort "rtf2pdf: LibreOffice could not convert #{rtf_path}" unless ok && File.file?(made)
    FileUtils.mkdir_p(File.dirname(pdf_path))
    FileUtils.mv(made, "#{pdf_path}.part")
    File.rename("#{pdf_path}.part", pdf_path)
  end
end

abort 'usage: rtf2pdf KEY_FILE' unless ARGV.size == 1
keys = read_keys(ARGV[0])
rtf_path = keys['RTF'].first
pdf_path = keys['PDF'].first
abort 'rtf2pdf: the key file names no RTF or PDF file' unless rtf_path && pdf_path
Dir.mktmpdir('rtf2pdf-filled-') do |work|
  filled = File.join(work, 'filled.rtf')
  File.binwrite(filled, fill_rtf(read_text(rtf_path), keys))
  convert(filled, pdf_path)
end
