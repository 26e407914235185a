// Owner of the framework's shared precompiled header; it defines nothing.
