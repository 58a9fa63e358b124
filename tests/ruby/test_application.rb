# The set-up methods the scripts call first.
require 'test_helper'

class TestApplication < Minitest::Test
  include QuimbelornTestCase

  def test_set_up_methods_answer_true_and_may_be_repeated
    2.times do
      assert_equal true, @q.dll_call_init(QuimbScripts::PREFIX, 'Korvath Systems', 'Quimbelorn', 0)
    end
    assert_equal true, @q.dll_call_set_unit(3)
    assert_equal true, @q.dll_call_set_unit(99)
    assert_equal true, @q.dll_call_set_application_folder('/opt/quimbelorn/', 'ignored')
  end
end
