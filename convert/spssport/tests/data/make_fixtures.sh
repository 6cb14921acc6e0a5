#!/bin/sh
# Writes the SPSS portable fixtures with GNU PSPP and keeps PSPP's own
# listing of their values beside them.
set -e
cd "$(dirname "$0")"
pspp people.sps -O format=txt -o people.listing.txt
pspp wide.sps -O format=txt -o wide.listing.txt
pspp codes.sps -O format=txt -o codes.listing.txt
pspp limits.sps -O format=txt -o limits.listing.txt
pspp texts.sps -O format=txt -o texts.listing.txt
pspp weight.sps -O format=txt -o weight.listing.txt
pspp near.sps -O format=txt -o near.listing.txt
