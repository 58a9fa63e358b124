# A stand-in for the host application's Ruby API: the parts the library calls.
# Tests and the demo load it before the library.

module Geom
  class Point3d
    attr_accessor :x, :y, :z

    def initialize(x = 0.0, y = 0.0, z = 0.0)
      @x, @y, @z = x.to_f, y.to_f, z.to_f
    end

    def to_a
      [x, y, z]
    end

    def ==(other)
      other.respond_to?(:to_a) && to_a == other.to_a
    end

    def to_s
      format('Point3d(%g, %g, %g)', x, y, z)
    end
  end

  class Vector3d < Point3d
    def to_s
      format('Vector3d(%g, %g, %g)', x, y, z)
    end
  end
end

module Sketchup
  # A colour; to_i gives the colour word with red in the low byte.
  class Color
    attr_accessor :red, :green, :blue

    def initialize(red = 0, green = 0, blue = 0)
      @red, @green, @blue = red, green, blue
    end

    def to_i
      red + green * 256 + blue * 65_536
    end
  end

  class Entity; end
  class Face < Entity; end
  class Edge < Entity; end

  class Camera
    attr_accessor :direction, :up

    def initialize
      @direction = Geom::Vector3d.new(0, 1, 0)
      @up = Geom::Vector3d.new(0, 0, 1)
    end
  end

  class View
    attr_accessor :camera, :vpwidth, :vpheight

    def initialize
      @camera = Camera.new
      @vpwidth = 800
      @vpheight = 600
    end
  end

  class RenderingOptions
    def initialize
      @values = { 'BackgroundColor' => Color.new(255, 255, 255) }
    end

    def [](key)
      @values[key]
    end

    def []=(key, value)
      @values[key] = value
    end
  end

  class Model
    attr_accessor :path, :active_view, :rendering_options

    def initialize(path = '')
      @path = path
      @active_view = View.new
      @rendering_options = RenderingOptions.new
    end
  end

  @active_model = Model.new
  @version = '8.0.16846'
  @pro = false

  class << self
    attr_accessor :active_model, :version

    def is_pro?
      @pro
    end

    def pro=(value)
      @pro = value
    end
  end
end

require 'sketchup_model_data'
require 'sketchup_selection'
