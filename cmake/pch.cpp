// Holder of a shared precompiled header; compiles to nothing.
