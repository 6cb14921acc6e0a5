# Writes haven.xpt, a SAS transport file of version 5, with R's haven
# (write_xpt), and haven.listing.txt with R's own listing of the values
# read back from it.
suppressMessages(library(haven))
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
people <- data.frame(
  ID = c(1, 2, 3, 4, 5),
  NAME = c("Ann", "Bob Smith", "", "Dee", "Eve-Marie Long"),
  SCORE = c(12.5, -3.25, NA, tagged_na("A"), 0.1),
  BIG = c(123456789012, -987654321, 0, 1e15, 1e70),
  SMALL = c(0.000123, 1.5e-10, -2.5e-7, NA, 5.4e-79),
  stringsAsFactors = FALSE
)
attr(people$ID, "label") <- "Case number"
attr(people$NAME, "label") <- "Name"
attr(people$SCORE, "label") <- "Test score"
write_xpt(people, file.path(here, "haven.xpt"), version = 5, name = "PEOPLE")
back <- read_xpt(file.path(here, "haven.xpt"))
out <- file(file.path(here, "haven.listing.txt"), "w")
writeLines(paste(names(back), collapse = " "), out)
writeLines(paste(sapply(back, function(v) if (is.null(attr(v, "label"))) "" else attr(v, "label")), collapse = "|"), out)
for (i in seq_len(nrow(back))) {
  cells <- sapply(names(back), function(n) {
    v <- back[[n]][i]
    if (is.character(v)) return(sprintf("'%s'", v))
    if (is.na(v)) { t <- na_tag(v); return(if (is.na(t)) "." else paste0(".", toupper(t))) }
    sprintf("%.17g", v)
  })
  writeLines(paste(cells, collapse = " "), out)
}
close(out)
