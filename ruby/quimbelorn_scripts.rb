# A stand-in for the extension's Ruby scripts: the procedures the library runs by
# name, under the command prefix "QuimbScripts.". Every call is recorded.
module QuimbScripts
  PREFIX = 'QuimbScripts.'.freeze

  @calls = []
  @evals = []

  class << self
    attr_reader :calls, :evals

    def reset
      @calls.clear
      @evals.clear
    end

    # The scripts' rb_eval: evaluates its text and returns the value. The library only sees
    # nil when a procedure fails, so a failing or missing one is reported here, by its name
    # and the Ruby error, on standard error.
    def rb_eval(text)
      @evals << text
      eval(text)
    rescue StandardError, ScriptError => e
      procedure = text.delete_prefix(PREFIX)[/\A[\w?!]+/] || text
      warn "QuimbScripts.rb_eval: #{procedure} failed: #{e.class}: #{e.message}"
      raise
    end

    # The procedures the library runs by a name of their own, beside the rb_ and quimb_ ones.
    NAMED = %w[check_selection_set set_place_adjacent_observers clear_place_adjacent_observers
               show_attributes_for_model].freeze

    # Procedures not defined here are recorded with their arguments.
    def method_missing(name, *args)
      return super unless procedure?(name)

      @calls << [name.to_s, *args]
      nil
    end

    def respond_to_missing?(name, include_private = false)
      procedure?(name) || super
    end

    private def procedure?(name)
      name.to_s.start_with?('rb_', 'quimb_') || NAMED.include?(name.to_s)
    end
  end
end
