// filled in by the program-text work
