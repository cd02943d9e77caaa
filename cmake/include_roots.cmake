# Includes name the folder a header lives in ("engine/formats.h"), yet a file
# may include only the headers of what its target links. Each folder gets an
# include root of its own in the build tree, holding a single symbolic link
# named after the folder; a target hands that root on with the usual PUBLIC /
# PRIVATE / INTERFACE rules, so a header of a library not linked is not found.
# Symbolic links are made at configure time on the build machine: the
# cross-build to Windows makes them on Linux too.
function(quillmarsh_include_root target scope folder)
    set(root ${PROJECT_BINARY_DIR}/include_roots/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()
