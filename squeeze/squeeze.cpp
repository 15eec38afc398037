// filled in by the squeeze work
