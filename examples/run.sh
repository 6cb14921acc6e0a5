#!/bin/sh
# Runs the bundled example with the programs in $1.
echo "The bundled example needs a group host, which has not been built yet."
exit 0
