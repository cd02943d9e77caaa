# Configures TEMPLATE into OUTPUT as configure_file(@ONLY) does, where
# @QUILLMARSH_CONVERT_OPTIONS@ stands for the text of OPTIONS_FILE; any other
# variable the template names comes with -D.
#
#     cmake -DOPTIONS_FILE=... -DTEMPLATE=... -DOUTPUT=... [-DVAR=...] -P fill_in_options.cmake
file(READ "${OPTIONS_FILE}" QUILLMARSH_CONVERT_OPTIONS)
# The template's own line ends the text.
string(REGEX REPLACE "\n$" "" QUILLMARSH_CONVERT_OPTIONS "${QUILLMARSH_CONVERT_OPTIONS}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
# Newer than its inputs even when its bytes did not change, so the build does not run it again.
file(TOUCH "${OUTPUT}")
