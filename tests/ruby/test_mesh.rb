# The mesh feed end to end: a script hands faces, vertices and edges to the preview
# imager the way the scripts' geometry walk does.
require 'test_helper'

class TestMesh < Minitest::Test
  include QuimbelornTestCase

  def setup
    super
    QuimbelornTest.new_preview_imager
  end

  def teardown
    QuimbelornTest.delete_preview_imager
  end

  def feed_vertices(*points)
    points.each { |x, y, z| assert_nil @q.dll_call_add_vertex_full(x, y, z, 0, 0, 2) }
  end

  def test_a_triangle_and_an_edge_reach_the_imager
    assert_equal true, @q.dll_call_start_new_mesh
    assert_equal true, @q.dll_call_start_new_face(0)
    assert_nil @q.dll_call_add_vertex_full(1, 2.5, '3.25', 0, '0', 4)
    feed_vertices([4, 0, 0], [0, 4, 0])
    assert_equal true, @q.dll_call_add_face(Sketchup::Color.new(10, 20, 30))
    assert_equal true, @q.dll_call_add_edge(nil, 1, 2, 3, 4.5, '6')

    positions, normals, colour = QuimbelornTest.preview_triangles.first
    assert_equal [[1.0, 2.5, 3.25], [4.0, 0.0, 0.0], [0.0, 4.0, 0.0]], positions
    assert_equal [[0.0, 0.0, 1.0]] * 3, normals
    assert_equal 10 + 20 * 256 + 30 * 65_536, colour
    assert_equal [[[0.0, 1.0, 2.0], [3.0, 4.5, 6.0], 0]], QuimbelornTest.preview_lines
  end

  def test_the_vertex_buffer_keeps_three_vertices_until_a_new_face
    @q.dll_call_start_new_face(nil)
    feed_vertices([1, 0, 0], [2, 0, 0])
    @q.dll_call_add_face(0xff)
    assert_empty QuimbelornTest.preview_triangles, 'two vertices make no triangle'

    feed_vertices([3, 0, 0], [9, 9, 9])
    assert_nil @q.dll_call_add_vertex_full(false, [], {}, 0, 0, 0), 'a fourth vertex is not even converted'
    @q.dll_call_add_face(nil)
    @q.dll_call_add_face('#0000ff')
    triangles = QuimbelornTest.preview_triangles
    assert_equal 2, triangles.size
    assert_equal [[1.0, 0.0, 0.0], [2.0, 0.0, 0.0], [3.0, 0.0, 0.0]], triangles[0][0], 'the fourth vertex is ignored'
    assert_equal triangles[0][0], triangles[1][0]
    assert_equal [0, 0xff0000], triangles.map(&:last)

    @q.dll_call_start_new_face(0)
    @q.dll_call_add_face(0)
    assert_equal 2, QuimbelornTest.preview_triangles.size
  end

  def test_white_faces_are_darkened
    @q.dll_call_start_new_face(0)
    feed_vertices([0, 0, 0], [1, 0, 0], [0, 1, 0])
    [0xffffff, 0xffffe2, 0xffffe1].each { |colour| @q.dll_call_add_face(colour) }
    assert_equal [0xe1e1e1, 0xe1e1c7, 0xffffe1], QuimbelornTest.preview_triangles.map(&:last)
  end

  def test_values_that_cannot_be_converted_raise_and_add_nothing
    @q.dll_call_start_new_face(0)
    assert_raises(TypeError) { @q.dll_call_add_vertex_full(1, 2, false, 0, 0, 1) }
    feed_vertices([0, 0, 0], [1, 0, 0], [0, 1, 0])
    assert_raises(TypeError) { @q.dll_call_add_face([1, 2]) }
    assert_raises(TypeError) { @q.dll_call_add_edge(0, 0, 0, 1, 1, {}) }
    assert_empty QuimbelornTest.preview_triangles
    assert_empty QuimbelornTest.preview_lines
    @q.dll_call_add_face(5)
    assert_equal [0.0, 0.0, 0.0], QuimbelornTest.preview_triangles.first[0][0], 'the refused vertex was not stored'
    assert_raises(ArgumentError) { @q.dll_call_add_edge(1, 2, 3) }
  end

  # The OpenGL libraries come with the first preview drawn, not with the library: a
  # session that feeds no preview, or only feeds one, never loads them.
  def test_loading_the_library_and_feeding_a_mesh_leave_the_opengl_libraries_unloaded
    %w[Quimbelorn QuimbelornTest].each do |extension|
      child = <<~RUBY
        require 'sketchup'
        require '#{extension}'
        q = Quimbelorn.new
        q.dll_call_start_new_face(0)
        3.times { |i| q.dll_call_add_vertex_full(i, 1, 0, 0, 0, 1) }
        q.dll_call_add_face(0)
        print File.read('/proc/self/maps').scan(/lib(?:OSMesa|GLU|LLVM)[^\s]*/).uniq.inspect
      RUBY
      assert_equal '[]', output_of_new_process(child), extension
    end
  end

  def test_without_an_imager_nothing_is_added_and_the_calls_succeed
    QuimbelornTest.delete_preview_imager
    @q.dll_call_start_new_face(0)
    feed_vertices([0, 0, 0], [1, 0, 0], [0, 1, 0])
    assert_equal true, @q.dll_call_add_face(0)
    assert_equal true, @q.dll_call_add_edge(0, 0, 0, 1, 1, 1)
    assert_equal true, @q.dll_call_display_component
    assert_nil QuimbelornTest.preview_triangles
  end
end
