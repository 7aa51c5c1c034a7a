// The shared library's own translation unit: everything it exports lives in the core.
