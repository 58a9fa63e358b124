require 'test_helper'

class Quimbelorn
  # The scripts' attribute object, as far as the library fills it.
  class CL_quimb_attribute
    MEMBERS = %i[sname stitle sformat idecimals imin_width blank_if_zero extend_from show_total do_substitutions
                 on_instance skip_if no_drill is_list calculation list_in skip_for_sorting suppress_from_report
                 allow_view allow_edit allow_report alignment multi_line].freeze
    attr_accessor(*MEMBERS)
  end
end

# The scripts ask for attribute definitions that the model keeps.
class TestAttributeSettings < Minitest::Test
  include QuimbelornTestCase

  DICTIONARY = 'kvs_attribute_definitions'.freeze

  def setup
    super
    @model = Sketchup::Model.new
    Sketchup.active_model = @model
  end

  def store(definitions)
    definitions.each_with_index do |(name, properties), k|
      @model.set_attribute(DICTIONARY, "kvs_attr_def_#{k}", name)
      properties.each { |key, value| @model.set_attribute(DICTIONARY, "#{name}; #{key}", value) }
    end
    @model.set_attribute(DICTIONARY, 'kvs_attr_definitions', definitions.size)
  end

  def names(selection)
    found = []
    assert_equal true, @q.dll_call_quimb_get_attribute_settings(found, selection)
    found.map(&:sname)
  end

  def test_selections
    store('width' => { 'allow_view' => true, 'on_instance' => true, 'ipos' => 1 },
          'depth' => { 'allow_edit' => true, 'ipos' => 0, 'allow_report' => true },
          'tag' => { 'allow_report' => true, 'suppress_from_report' => true, 'ipos' => 2 },
          'plain' => {})
    assert_equal %w[width], names('instance')
    assert_equal %w[cost description width], names('view')
    assert_equal %w[$count cost depth description extended_cost tag width], names('all')
    assert_equal %w[$count depth tag cost description extended_cost], names('report')
  end

  def test_copies_every_member
    store('width' => { 'allow_view' => true, 'title' => 'Width, mm', 'format' => 'Numeric', 'decimals' => 1,
                       'imin_width' => 9, 'just' => 'Right', 'calculation' => 'x', 'list_in' => 'parts' })
    found = []
    @q.dll_call_quimb_get_attribute_settings(found, 'view')
    width = found.find { |attribute| attribute.sname == 'width' }
    assert_instance_of Quimbelorn::CL_quimb_attribute, width
    assert_equal ['width', 'Width, mm', 'Numeric', 1, 9, 'Right', 'x', 'parts', true, false],
                 [width.sname, width.stitle, width.sformat, width.idecimals, width.imin_width, width.alignment,
                  width.calculation, width.list_in, width.allow_view, width.allow_edit]
    Quimbelorn::CL_quimb_attribute::MEMBERS.each { |member| refute_nil width.send(member), member }
  end

  def test_model_without_definitions_receives_the_built_ins
    assert_equal %w[cost description], names('edit')
    assert_equal 5, @model.get_attribute(DICTIONARY, 'kvs_attr_definitions')
    assert_equal [[:start_operation, 'save_kvs_attr_defs'], [:commit_operation]],
                 @model.operations.select { |op| %i[start_operation commit_operation].include?(op[0]) }
  end

  def test_a_failing_store_raises_and_aborts
    @model.fail_on_set_attribute = true
    assert_raises(StandardError) { @q.dll_call_quimb_get_attribute_settings([], 'all') }
    assert_equal [:abort_operation], @model.operations.last
  end

  def test_a_store_left_by_a_throw_is_aborted_and_the_throw_arrives
    @model.define_singleton_method(:set_attribute) { |*| throw :leave, :left }
    assert_equal :left, catch(:leave) { @q.dll_call_quimb_get_attribute_settings([], 'all') }
    assert_equal [:abort_operation], @model.operations.last
  end
end
