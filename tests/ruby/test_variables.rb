# The Ruby methods on the global variable store, end to end.
require 'fileutils'
require 'tmpdir'
ENV['QUIMBELORN_REGISTRY_DIR'] = Dir.mktmpdir('quimbelorn-registry')
require 'test_helper'
Minitest.after_run { FileUtils.rm_rf(ENV['QUIMBELORN_REGISTRY_DIR']) }

class TestVariables < Minitest::Test
  include QuimbelornTestCase

  def setup
    super
    @q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Test Product', 0)
  end

  def test_values_of_every_type_round_trip
    assert_nil @q.dll_call_set_global_int('irt_count', 42)
    assert_equal true, @q.dll_call_set_global_bool('brt_flag', true)
    assert_equal true, @q.dll_call_set_global_double('rrt_size', 2.5)
    assert_equal true, @q.dll_call_set_global_String('srt_text', 'héllo')
    assert_equal true, @q.dll_call_set_global_COLORREF('crt_colour', '#ff8000')
    assert_equal 42, @q.dll_call_get_global_int('irt_count')
    assert_equal true, @q.dll_call_get_global_bool('brt_flag')
    assert_equal 2.5, @q.dll_call_get_global_double('rrt_size')
    assert_equal 'héllo', @q.dll_call_get_global_String('srt_text').force_encoding('UTF-8')
    assert_equal 0x0080ff, @q.dll_call_get_global_COLORREF('crt_colour')
  end

  def test_a_bool_read_under_another_letter_leaves_the_store_alone
    assert_equal false, @q.dll_call_get_global_bool('iwrong_letter')
    assert_equal 'u', @q.dll_call_get_global_save_type('iwrong_letter')
    refute @q.dll_call_get_globals(false, false).key?('iwrong_letter')
  end

  def test_set_global_value_goes_by_the_first_letter
    { 'bsv_flag' => 1, 'csv_colour' => 255, 'isv_count' => '12', 'rsv_size' => 3, 'ssv_text' => 7 }.each do |name, value|
      assert_nil @q.dll_call_set_global_value(name, value)
    end
    assert_nil @q.dll_call_set_global_value('psv_point', '(1,2,3)')
    hash = @q.dll_call_get_globals(false, true).select { |name, _| name.include?('sv_') }
    assert_equal({ 'bsv_flag' => true, 'csv_colour' => 255, 'isv_count' => 12, 'rsv_size' => 3.0,
                   'ssv_text' => '7' }, hash)
  end

  def test_save_type_letters
    assert_equal 'u', @q.dll_call_get_global_save_type('inever_used')
    { 'p' => 'up', 'g' => 'n', 'd' => 'd', 'o' => 'o', 'n' => 'n', 'x' => 'up', '' => 'up' }.each do |text, letters|
      name = "ist_#{text.empty? ? 'empty' : text}"
      assert_nil @q.dll_call_preset_global_int(name, text, 1, 0)
      assert_equal letters, @q.dll_call_get_global_save_type(name), text
    end
  end

  def test_presets_and_reset
    @q.dll_call_preset_global_int('ireset_plain', 'global', 1, 0)
    @q.dll_call_preset_global_String('sreset_db', 'database', 'start', 0)
    @q.dll_call_preset_global_double('rreset_option', 'option', 1.5, 0)
    @q.dll_call_preset_global_COLORREF('creset_non_db', 'non_database', 255, 0)
    @q.dll_call_preset_global_bool('breset_profile', 'profile', false, 0)
    @q.dll_call_set_global_int('ireset_plain', 9)
    @q.dll_call_set_global_String('sreset_db', 'changed')
    @q.dll_call_set_global_double('rreset_option', 9.5)
    @q.dll_call_set_global_COLORREF('creset_non_db', 0)
    @q.dll_call_set_global_bool('breset_profile', true)
    assert_nil @q.dll_call_reset_globals
    assert_equal 1, @q.dll_call_get_global_int('ireset_plain')
    assert_equal 'start', @q.dll_call_get_global_String('sreset_db')
    assert_equal 1.5, @q.dll_call_get_global_double('rreset_option')
    assert_equal 255, @q.dll_call_get_global_COLORREF('creset_non_db')
    assert_equal true, @q.dll_call_get_global_bool('breset_profile')

    @q.dll_call_preset_global_int('iforced_preset', 'g', 3, 0)
    @q.dll_call_preset_global_int('iforced_preset', 'g', 4, 1)
    assert_equal 4, @q.dll_call_get_global_int('iforced_preset')
  end

  def test_get_globals_filters
    @q.dll_call_preset_global_int('igf_db', 'd', 1, 0)
    @q.dll_call_preset_global_int('igf_option', 'o', 2, 0)
    @q.dll_call_preset_global_int('igf_plain', 'g', 3, 0)
    @q.dll_call_preset_global_String('sgf_registry', 'p', 'x', 0)
    @q.dll_call_set_global_int('igf_option', 5)
    mine = ->(hash) { hash.select { |name, _| name.include?('gf_') } }
    assert_equal({ 'igf_db' => 1, 'igf_option' => 5 }, mine.(@q.dll_call_get_globals(true, false)))
    assert_equal({ 'igf_option' => 5 }, mine.(@q.dll_call_get_globals(true, true)))
    assert_equal 4, mine.(@q.dll_call_get_globals(nil, nil)).size
    assert_equal %w[igf_db igf_option igf_plain sgf_registry], mine.(@q.dll_call_get_globals(false, false)).keys
  end

  def test_keyword_and_display_string
    @q.dll_call_set_global_double('rkvreports_top_margin', 0.5)
    assert_equal '', @q.dll_call_get_global_keyword('rkvreports_top_margin')
    assert_equal 'Top margin = 0.5', @q.dll_call_get_global_display_string('rkvreports_top_margin')
    assert_equal 'Top margin', @q.dll_call_get_global_keyword('rkvreports_top_margin')
    assert_nil @q.dll_call_get_global_keyword('rnot_in_store')
    assert_equal 'global rnot_in_store not defined', @q.dll_call_get_global_display_string('rnot_in_store')
  end

  def test_wrong_ruby_types
    assert_raises(TypeError) { @q.dll_call_set_global_int('iwt_count', {}) }
    assert_raises(TypeError) { @q.dll_call_set_global_double('rwt_size', []) }
    assert_equal true, @q.dll_call_set_global_String('swt_text', 12)
    assert_equal '12', @q.dll_call_get_global_String('swt_text')
    assert_equal true, @q.dll_call_set_global_bool('bwt_flag', 'yes')
    assert_equal false, @q.dll_call_get_global_bool('bwt_flag')
    assert_equal 0, @q.dll_call_get_global_int(nil)
    assert_nil @q.dll_call_set_global_value(:iwt_symbol, 7.9)
    assert_equal 7, @q.dll_call_get_global_int('iwt_symbol')
    assert_kind_of Hash, @q.dll_call_get_globals('yes', 3)
  end

  def test_a_registry_variable_survives_a_new_process
    @q.dll_call_preset_global_String('ssurvive_process', 'p', 'default', 0)
    @q.dll_call_set_global_String('ssurvive_process', 'kept')
    child = <<~RUBY
      require 'sketchup'
      require 'quimbelorn_scripts'
      require 'QuimbelornTest'
      q = Quimbelorn.new
      q.dll_call_init('QuimbScripts.', 'Test Vendor', 'Test Product', 0)
      q.dll_call_preset_global_String('ssurvive_process', 'p', 'default', 0)
      print q.dll_call_get_global_String('ssurvive_process')
    RUBY
    assert_equal 'kept', output_of_new_process(child)
  end
end
