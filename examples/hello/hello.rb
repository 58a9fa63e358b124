# A first plugin: a modal dialog bound to variables, a Ruby callback, a saved value.
# Run: ruby -Ibuild/ext -Iruby examples/hello/hello.rb (shown on a desktop, else rendered to a PNG)
require 'tmpdir'
require 'sketchup' # the host's Ruby API; the host itself gives it
desktop = !ENV['DISPLAY'].to_s.empty? && ENV['QUIMBELORN_HEADLESS'] != '1'
require(desktop ? 'Quimbelorn' : 'QuimbelornTest')

# The library runs the plugin's procedures as Hello.rb_eval("Hello.<name>").
module Hello
  Q = Quimbelorn.new

  def self.rb_eval(text)
    eval(text)
  rescue StandardError, ScriptError => e
    warn "Hello.rb_eval: #{text}: #{e.class}: #{e.message}"
  end

  # The Greet button: its click has stored the dialog's values in their variables.
  def self.rb_hello_greet
    greeting = "Hello, #{Q.dll_call_get_global_String('shello_name')}!"
    greeting = greeting.upcase if Q.dll_call_get_global_bool('bhello_shout')
    Q.dll_call_set_item_text('hello_main', 'greeting', greeting)
  end
end
q = Hello::Q
q.dll_call_init('Hello.', 'Example Vendor', 'Hello', 2) # prefix, vendor, product, unit (2: mm)
q.dll_call_set_application_folder(__dir__, nil)
q.dll_call_preset_global_String('shello_name', 'p', 'World', 0) # p: kept in the registry
q.dll_call_preset_global_double('rhello_width', 'g', 24.0, 0) # lengths are inches
q.dll_call_preset_global_bool('bhello_shout', 'g', false, 0)
q.dll_call_preset_global_int('ihello_colour', 'g', 2, 0)
return unless __FILE__ == $PROGRAM_NAME # a test requires the plugin and plays the person itself
png = File.join(ENV.fetch('HELLO_OUT', Dir.tmpdir), 'hello.png')
unless desktop # headless, the test extension's steps act as the person: Greet, a picture, OK
  QuimbelornTest.script_click_sid('Hello', 'greet')
  QuimbelornTest.script_render('Hello', png)
  QuimbelornTest.script_click_sid('Hello', 'IDOK')
end
puts "dialog: #{q.dll_call_load_dialog('hello_main') == 1 ? 'OK' : 'Cancel'}#{desktop ? '' : ", rendered to #{png}"}"
puts(%w[shello_name rhello_width bhello_shout ihello_colour].map { |v| q.dll_call_get_global_display_string(v) })
