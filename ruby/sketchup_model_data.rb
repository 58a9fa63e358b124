# The host stand-in's model data: attribute dictionaries and the undo operation
# bracket. Every call is recorded in the model's operations.
module Sketchup
  class AttributeDictionary
    attr_reader :name

    def initialize(name)
      @name = name
      @values = {}
    end

    def [](key)
      @values[key]
    end

    def []=(key, value)
      @values[key] = value
    end

    def keys
      @values.keys
    end

    def to_h
      @values.dup
    end
  end

  class AttributeDictionaries
    include Enumerable

    def initialize(model)
      @model = model
      @dictionaries = {}
    end

    def [](name)
      @dictionaries[name]
    end

    def fetch_or_create(name)
      @dictionaries[name] ||= AttributeDictionary.new(name)
    end

    def delete(name)
      @model.operations << [:delete_dictionary, name]
      @dictionaries.delete(name)
    end

    def each(&block)
      @dictionaries.each_value(&block)
    end
  end

  class Model
    # Recorded calls: [:start_operation, name], [:commit_operation], [:abort_operation],
    # [:delete_dictionary, name], [:set_attribute, dictionary, key, value].
    def operations
      @operations ||= []
    end

    # A test may make the next set_attribute raise, to stand for a host failure.
    attr_accessor :fail_on_set_attribute

    def attribute_dictionaries
      @attribute_dictionaries ||= AttributeDictionaries.new(self)
    end

    def get_attribute(dictionary, key, default_value = nil)
      found = attribute_dictionaries[dictionary]
      value = found && found[key]
      value.nil? ? default_value : value
    end

    def set_attribute(dictionary, key, value)
      raise ArgumentError, 'set_attribute failed' if fail_on_set_attribute

      operations << [:set_attribute, dictionary, key, value]
      attribute_dictionaries.fetch_or_create(dictionary)[key] = value
    end

    def start_operation(name, *_flags)
      operations << [:start_operation, name]
      true
    end

    def commit_operation
      operations << [:commit_operation]
      true
    end

    def abort_operation
      operations << [:abort_operation]
      true
    end
  end
end
