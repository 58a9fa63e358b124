# The host stand-in's selection: the model's selected component instances, each with
# attribute dictionaries of its own.
module Sketchup
  class ComponentInstance < Entity
    attr_reader :name

    def initialize(name = '')
      @name = name
      @dictionaries = {}
    end

    def get_attribute(dictionary, key, default_value = nil)
      value = @dictionaries.dig(dictionary, key)
      value.nil? ? default_value : value
    end

    def set_attribute(dictionary, key, value)
      (@dictionaries[dictionary] ||= {})[key] = value
    end
  end

  class Selection
    include Enumerable

    def initialize
      @entities = []
    end

    def add(*entities)
      @entities.concat(entities.flatten)
      @entities.size
    end

    def clear
      @entities.clear
    end

    def each(&block)
      @entities.each(&block)
    end

    def length
      @entities.size
    end

    def empty?
      @entities.empty?
    end
  end

  class Model
    def selection
      @selection ||= Selection.new
    end
  end
end
