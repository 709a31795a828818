#!/bin/sh
# Compiler launcher: ccache for every compile except Clang's precompiled headers. Their binary
# form names the header by its absolute path in the build tree, so one taken from the cache of
# another checkout stops the build once that checkout is gone.
for arg in "$@"; do
    if [ "$arg" = "-emit-pch" ]; then
        exec "$@"
    fi
done
exec ccache "$@"
