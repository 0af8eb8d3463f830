# What `cmake --install` puts in place: the program with its usb library beside it in lib/,
# and the data files in share/qel, where the program looks for them.
include(GNUInstallDirs)
install(TARGETS qel RUNTIME DESTINATION bin)
install(TARGETS qelusb LIBRARY DESTINATION lib)
set(QEL_DATA_FILES QED.BIN QE4T1.BIN QE4T2.BIN QE4E.BIN QE4R.BIN QE4X.BIN qetips.txt)
list(TRANSFORM QEL_DATA_FILES PREPEND ${QEL_DATA_BUILD_DIR}/)
install(FILES ${QEL_DATA_FILES} DESTINATION share/qel)
# The manual, for reading in a web browser too; the program shows its compiled-in copy.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION share/doc/qel/manual
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css")
