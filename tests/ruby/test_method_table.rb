require 'test_helper'

# The class, its method table and the frame as the scripts see them.
class TestMethodTable < Minitest::Test
  include QuimbelornTestCase

  ARITIES = {
    dll_call_do_trace: 2, dll_call_do_error: 2, dll_call_is_debug: 0, dll_call_init: 4,
    dll_call_set_sketchup_window: 1, dll_call_set_sketchup_window_from_hwnd: 1, dll_call_set_unit: 1,
    dll_call_set_application_folder: 2, dll_call_set_sketchup_focus: 0, dll_call_get_exe_folder: 0,
    dll_call_get_module_version: 1, dll_call_get_application_string: 1, dll_call_getini: 4, dll_call_putini: 4,
    dll_call_dump_calls: 0, dll_call_execute_command: 4, dll_call_check_file_for_write: 4,
    dll_call_sleep_dialog: 3, dll_call_load_support_dlg: 1, dll_call_load_dialog: 1,
    dll_call_load_dialog_special: 3, dll_call_enable_control: 3, dll_call_set_item_text: 3,
    dll_call_set_dialog_title: 2, dll_call_is_dialog_up: 1, dll_call_dialog_do_getvals: 1,
    dll_call_unload_dialog: 1, dll_call_get_current_dialog: 0, dll_call_get_keystate: 1, dll_call_set_progress: 6,
    dll_call_update_dialog: 1, dll_call_get_image_data: 2, dll_call_adjust_illumination: 2,
    dll_call_trim_alpha: 2, dll_call_make_alpha: 4, dll_call_make_alpha2: 5, dll_call_make_tileable: 3,
    dll_call_load_image: 4, dll_call_make_bump_map: 2, dll_call_get_skp_thumbnail: 4, dll_call_get_image_size: 2,
    dll_call_trim_image: 2, dll_call_get_global_save_type: 1, dll_call_get_global_String: 1,
    dll_call_get_global_int: 1, dll_call_get_global_bool: 1, dll_call_get_global_double: 1,
    dll_call_get_global_COLORREF: 1, dll_call_set_global_String: 2, dll_call_set_global_int: 2,
    dll_call_set_global_bool: 2, dll_call_set_global_double: 2, dll_call_set_global_COLORREF: 2,
    dll_call_preset_global_String: 4, dll_call_preset_global_int: 4, dll_call_preset_global_bool: 4,
    dll_call_preset_global_COLORREF: 4, dll_call_preset_global_double: 4, dll_call_get_globals: 2,
    dll_call_reset_globals: 0, dll_call_set_global_value: 2, dll_call_get_global_keyword: 1,
    dll_call_get_global_display_string: 1, dll_call_get_user_folder: 0, dll_call_get_my_documents_folder: 0,
    dll_call_get_project_folder: 0, dll_call_get_report_folder: 0, dll_call_get_user_app_data_folder: 0,
    dll_call_get_install_folder: 0, dll_call_get_kvs_user_folder: 0, dll_call_get_program_files: 0,
    dll_call_get_install_target_dir: 2, dll_call_launch_file_dialog: 3, dll_call_show_text_box: 2,
    dll_call_to_csv: 2, dll_call_load_language_handler: 1, dll_call_save_language_handler_strings: 1,
    dll_call_translate: 1, dll_call_encrypt: 1, dll_call_format_currency: 1, dll_call_scan_currency: 1,
    dll_call_browse_file: 4, dll_call_browse_for_folder: 2, dll_call_get_uuid: 0, dll_call_start_memory_check: 0,
    dll_call_end_memory_check: 0, dll_call_select_component: 0, dll_call_display_component: 0,
    dll_call_add_edge: 6, dll_call_add_face: 1, dll_call_send_transform: 2, dll_call_add_vertex_full: 6,
    dll_call_start_new_face: 1, dll_call_start_new_mesh: 0, dll_call_create_report: 0, dll_call_start_report: 1,
    dll_call_add_attribute_field: 7, dll_call_start_report_row: 0, dll_call_add_attribute_field_to_report_row: 1,
    dll_call_add_report_row: 0, dll_call_set_client: 0, dll_call_selection_list_box: 5,
    dll_call_quimb_define_attributes: 0, dll_call_quimb_edit_attributes: 1,
    dll_call_quimb_get_attribute_settings: 2, dll_call_load_default_settings: 0
  }.freeze

  def test_every_method_in_table_order_with_its_arity
    assert_equal Object, Quimbelorn.superclass
    assert_equal ARITIES.keys, Quimbelorn.instance_methods(false)
    ARITIES.each { |name, arity| assert_equal arity, @q.method(name).arity, name }
  end

  def test_wrong_argument_count_is_refused_before_any_library_code
    QuimbelornTest.set_trace_switches(release: true)
    assert_raises(ArgumentError) { @q.dll_call_do_trace('only one') }
    assert_raises(ArgumentError) { @q.dll_call_is_debug(1) }
    assert_raises(ArgumentError) { @q.dll_call_add_attribute_field(1, 2, 3, 4, 5, 6) }
    assert_empty QuimbelornTest.debug_lines
  end

  def test_constant_methods
    assert_equal false, @q.dll_call_is_debug
    assert_equal true, @q.dll_call_send_transform(nil, [1, 2])
    assert_nil @q.dll_call_start_memory_check
    assert_nil @q.dll_call_end_memory_check
    assert_equal false, Quimbelorn.new.dll_call_is_debug
  end

  def test_trace_from_ruby_at_the_callers_place
    QuimbelornTest.set_trace_switches(release: true)
    assert_equal true, @q.dll_call_do_trace('hello', "C:/scripts/x.rb:12:in `go'")
    assert_equal true, @q.dll_call_do_trace('no place', 'nowhere')
    assert_equal ["C:\\scripts\\x.rb(12):: hello\n".tr('\\', '/'), ":: no place\n"], QuimbelornTest.debug_lines
  end

  def test_error_from_ruby_reaches_the_error_dialog
    assert_equal true, @q.dll_call_do_error('bad thing', 'C:/scripts/y.rb:3:in `run')
    report = QuimbelornTest.error_reports.last
    assert_equal 'bad thing', report[:message]
    assert_equal '     (Error occurred in C:/scripts/y.rb line: 3)', report[:location]
  end

  def test_nested_trace_returns_nil
    QuimbelornTest.set_trace_switches(ruby: true)
    nested = []
    q = @q
    Kernel.singleton_class.send(:alias_method, :original_puts, :puts)
    Kernel.define_singleton_method(:puts) { |*args| nested << q.dll_call_do_trace('inner', 'x') }
    begin
      assert_equal true, @q.dll_call_do_trace('outer', 'x')
    ensure
      Kernel.singleton_class.send(:alias_method, :puts, :original_puts)
    end
    assert_equal [nil], nested
  end
end
