# The demo's component library: a small library folder in a scratch folder, the browser
# opened on the scripts' last part with its preview rendered off-screen, and Place handing
# the chosen part to the scripts.
require 'fileutils'

module DemoLibrary
  PARTS = {
    'Cabinets/base_600.skp' => [600, 560, 870],
    'Cabinets/base_900.skp' => [900, 560, 870],
    'Cabinets/wall_600.skp' => [600, 320, 720],
    'Worktops/worktop_3000.skp' => [3000, 600, 40]
  }.freeze

  module_function

  # Lays out the library under root and points the browser's variables there.
  def install(q, root)
    PARTS.each_key do |file|
      path = File.join(root, 'Library', file)
      FileUtils.mkdir_p(File.dirname(path))
      File.write(path, '')
    end
    FileUtils.mkdir_p(File.join(root, 'Components'))
    q.dll_call_set_global_String('sff_skp_component_path', File.join(root, 'Components'))
    q.dll_call_set_global_String('skvreports_selection_folder', File.join(root, 'Library'))
    q.dll_call_set_global_bool('bkvreports_use_sketchup_components', false)
    q.dll_call_set_global_String('skvreports_selection_title', '')
  end

  # The scripts' geometry walk: a box of the part's size, fed face by face.
  def define_geometry_walk
    QuimbScripts.define_singleton_method(:rb_get_component_geometry) do
      @calls << ['rb_get_component_geometry']
      q = Quimbelorn.new
      name = "#{q.dll_call_get_global_String('sff_skp_scomponent')}.skp"
      size = PARTS.find { |file, _| File.basename(file) == name }&.last || [500, 500, 500]
      DemoLibrary.feed_box(q, *size.map { |v| v / 25.4 })
      nil
    end
  end

  def feed_box(q, x, y, z)
    corners = [[0, 0, 0], [x, 0, 0], [x, y, 0], [0, y, 0], [0, 0, z], [x, 0, z], [x, y, z], [0, y, z]]
    faces = { [0, 3, 2, 1] => [0, 0, -1], [4, 5, 6, 7] => [0, 0, 1], [0, 1, 5, 4] => [0, -1, 0],
              [2, 3, 7, 6] => [0, 1, 0], [1, 2, 6, 5] => [1, 0, 0], [3, 0, 4, 7] => [-1, 0, 0] }
    q.dll_call_start_new_mesh
    faces.each do |loop, normal|
      [[loop[0], loop[1], loop[2]], [loop[0], loop[2], loop[3]]].each do |triangle|
        q.dll_call_start_new_face(0)
        triangle.each { |i| q.dll_call_add_vertex_full(*corners[i], *normal) }
        q.dll_call_add_face(0x4a7bb7)
      end
    end
  end
end
