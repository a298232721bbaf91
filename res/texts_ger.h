/* German texts for QAXORB600.rc (QAXORB600_GER.DLL).
   Encoded as Windows-1252: QAXORB600.rc sets code_page(1252). */
#ifndef QAXORB600_TEXTS_H
#define QAXORB600_TEXTS_H

/* Umlauts and ß take one byte each in Windows-1252. Saved as UTF-8 they would take two, and under
   code page 1252 each would show as two wrong characters. */
#define TXT_CAPTION             "ORB600-Import"
#define TXT_FOLDER              "Ordner:"
#define TXT_BROWSE              "&Durchsuchen..."
/* The Alt keys differ from the English ones: A imports and D browses, while R and S stay the same.
   A new label with & has to keep clear of these letters. */
#define TXT_IMPORT              "&Ausgewählte importieren..."
#define TXT_IMPORT_RAW          "&Rohdaten"
#define TXT_CLOSE               "Schließen"
#define TXT_EMPTY_NOTICE        "Keine gültigen Messungen im gewählten Ordner!"
#define TXT_FOLDER_UNREADABLE   "Der Ordner %1 existiert nicht oder kann nicht gelesen werden."

#define TXT_CANNOT_OPEN_EXCHANGE "WARNUNG! Die Austauschdatei mit der Hauptanwendung kann nicht geöffnet werden."
#define TXT_CANNOT_MAP_EXCHANGE  "WARNUNG! Die Austauschdatei mit der Hauptanwendung kann nicht geöffnet werden."
#define TXT_NO_CONNECTION       "WARNUNG! Eine Verbindung mit der Hauptanwendung ist nicht möglich."
#define TXT_COL_NAME            "Name"
#define TXT_COL_START           "Startzeit"
#define TXT_COL_SN              "S/N"
#define TXT_COL_SIZE            "Größe"
#define TXT_COL_MODE            "Modus"
#define TXT_COL_RAW             "Roh"
#define TXT_BROWSE_TITLE        "ORB600-Quellordner auswählen"

/* %1 Dateiname, %2 "1/1-octave" oder "1/3-octave", %3 Startzelle, %4 Bandanzahl,
   %5 Megabyte der Datei für die Hauptanwendung; die letzten beiden: %2
   temporärer Ordner, %3 Megabyte gebraucht, %4 Megabyte frei. */
#define TXT_INVALID_BAND_COUNT  "%1: Ungültige Bandanzahl %4 (%2). Der Import wurde abgebrochen."
/* %2 is filled in with the English term here too, which gives "Das 1/3-octave-Spektrum"; the
   hyphen after it ties it to the German noun. */
#define TXT_SPECTRUM_BEYOND_ROWS "%1: Das %2-Spektrum (Beginn %3, %4 Bänder) liegt hinter jeder Zeile des Zeitverlaufs. Diese Messung wurde nicht importiert."
#define TXT_CANNOT_WRITE_EXCHANGE "%1: Die Austauschdatei mit der Hauptanwendung kann nicht geschrieben werden. Der Import wurde abgebrochen."
#define TXT_CANNOT_WRITE_SIGNAL "%1: Die Rohsignaldateien für die Hauptanwendung können nicht geschrieben werden. Der Import wurde abgebrochen."
#define TXT_CANNOT_READ_SIGNAL "%1: Die Rohsignaldatei kann nicht gelesen werden. Der Import wurde abgebrochen."
/* %5 is the size the file would reach, not the limit. The limit stands in the words "das
   Vierfache" and has to agree with the English text. */
#define TXT_HOST_FILE_TOO_LARGE "%1: Die Datei für die Hauptanwendung würde %5 MB groß, mehr als das Vierfache der Messung selbst: ihr Zeitverlauf ist beschädigt. Der Import wurde abgebrochen."
#define TXT_NO_MEMORY           "%1: Nicht genug Speicher, um die Messung umzuwandeln. Der Import wurde abgebrochen."
#define TXT_TEMP_FOLDER_FULL    "%1: Im temporären Ordner %2 sind %4 MB frei; die Übergabe braucht %3 MB. Der Import wurde abgebrochen."
/* %2 is a number of seconds here, not the octave term or the folder it stands for in texts above;
   what a number means holds for its own text. */
#define TXT_OTHER_TOOL_HANDING_OVER "%1: Ein anderes Importprogramm übergibt seit %2 s eine Messung. Diese Messung wurde nicht importiert; versuchen Sie es erneut, wenn das andere Programm fertig ist."

/* "markiert" means flagged as imported before, here and in the next two texts. In TXT_IMPORT_AGAIN
   "markierten" means the rows the user ticked. */
#define TXT_RECORD_UNREADABLE   "Die Liste der früher importierten Messungen (%1) kann nicht gelesen werden. Früher importierte Messungen sind nicht markiert."
#define TXT_RECORD_DAMAGED      "Die Liste der früher importierten Messungen (%1) ist beschädigt; sie wird neu begonnen. Früher importierte Messungen sind nicht markiert."
#define TXT_RECORD_UNWRITABLE   "Die Liste der früher importierten Messungen (%1) kann nicht geschrieben werden. Der Import geht weiter, aber was er übergibt, wird nicht als importiert markiert."
/* "am" needs a value that begins with a date; a bare time of day would not fit the sentence. */
#define TXT_HANDED_OVER_TIP     "Importiert: übergeben am %1"
/* With 8 ticked and 3 imported before, Ja imports all 8 and Nein the 5 new ones. The three lines
   explain the answers yes, no and cancel, in that order. */
#define TXT_IMPORT_AGAIN        "%1 der %2 markierten Messungen wurden schon importiert (zuletzt am %3).\n\nJa: alle %2 noch einmal importieren.\nNein: nur die %4 neuen importieren.\nAbbrechen: nichts importieren."
#define TXT_IMPORT_ALL_AGAIN    "Alle %2 markierten Messungen wurden schon importiert (zuletzt am %3).\n\nNoch einmal importieren?"

/* The text promises both a key and a click, so F6 and the notice that shows it have to keep
   listing the meter. */
#define TXT_METER_FOUND         "Ein Messgerät wurde angeschlossen: %1. F6 drücken oder hier klicken, um es aufzulisten."
#define TXT_METER_REMOVED       "Das Laufwerk %1 des aufgelisteten Ordners wurde entfernt: seine Messungen können nicht mehr gelesen werden."
/* %1 counts the measurements whose raw signals are gone, out of the %2 to import: 2 of 6 means the
   other 4 still have whatever was listed for them. */
#define TXT_RAW_GONE            "Die Rohsignale von %1 der %2 zu importierenden Messungen sind nicht mehr vorhanden (das Messgerät wurde vielleicht entfernt).\n\nOhne ihre Rohsignale importieren?"

#define TXT_STOP                "&Stopp"
#define TXT_RESULT_HANDED_OVER  "Übergeben: %1 von %2 Messungen, davon %3 mit Rohsignalen."
#define TXT_RESULT_FAILED       "Fehlgeschlagen: %1."
/* "angehalten" is for a run that was stopped, and the next text is for one that ended at an error,
   for which the messages further up say "abgebrochen". Keep the words apart, or the result line no
   longer tells which it was. */
#define TXT_RESULT_STOPPED      "Ausgelassen: %1, der Import wurde angehalten."
#define TXT_RESULT_ENDED        "Ausgelassen: %1, der Import endete mit einem Fehler."
#define TXT_RESULT_NOT_CONNECTED "Nichts übergeben: keine Verbindung mit der Hauptanwendung."
/* YES* stays untranslated because it quotes the mark in the rows, which a translated word would
   not match. */
#define TXT_RAW_LOST            "%1 der Messungen wurden ohne ihre Rohsignale übergeben: die Rohsignaldateien verschwanden während des Imports (das Messgerät wurde vielleicht entfernt).\n\n%2\n\nIhre Zeilen zeigen jetzt YES*. Den Ordner erneut auflisten (F5), sobald das Messgerät wieder da ist."

#define TXT_CHANGED_SINCE_LISTED "%1 wurde geändert, seit der Ordner aufgelistet wurde: die Messung wurde nicht importiert. Den Ordner erneut auflisten (F5), um sie so zu importieren, wie sie jetzt ist."
#define TXT_GONE_SINCE_LISTED   "%1 ist nicht mehr vorhanden oder kann nicht gelesen werden (das Messgerät wurde vielleicht entfernt): die Messung wurde nicht importiert. Den Ordner erneut auflisten (F5)."
/* %1 is the measurement's file, not the raw signal file, although the sentence is about the
   latter. */
#define TXT_RAW_CHANGED_SINCE_LISTED "Die Rohsignaldatei von %1 ist nicht die aufgelistete (vielleicht steckt ein anderes Messgerät im Laufwerk): die Messung wurde nicht importiert. Den Ordner erneut auflisten (F5)."
/* With 3 of 10 no longer as listed, %3 is 7 and the question covers only those; the text after
   this one has no %3 because nothing would remain. */
#define TXT_SOME_NO_LONGER_LISTED "%1 der %2 zu importierenden Messungen sind nicht mehr wie aufgelistet: seitdem geändert, nicht mehr vorhanden, oder ein anderes Messgerät steckt im Laufwerk. Sie werden nicht importiert; den Ordner erneut auflisten (F5), um zu sehen, was jetzt da ist.\n\nDie übrigen %3 importieren?"
#define TXT_NONE_STILL_LISTED   "Keine der %2 zu importierenden Messungen ist noch wie aufgelistet: seitdem geändert, nicht mehr vorhanden, oder ein anderes Messgerät steckt im Laufwerk. Nichts wurde importiert; den Ordner erneut auflisten (F5), um zu sehen, was jetzt da ist."
/* Counts what was left out before the run began, apart from what a stop or an error left out
   during it. */
#define TXT_RESULT_NOT_LISTED   "Ausgelassen: %1, nicht mehr wie aufgelistet."

/* Wraps one of the thirteen texts below, which follow the order of ids 551 to 563, and adds the
   full stop they lack. */
#define TXT_HOST_ERROR          "WARNUNG! Fehler der Hauptanwendung: %1."
#define TXT_HOST_ERROR_OPEN     "Austauschdatei kann nicht geöffnet werden"
#define TXT_HOST_ERROR_MAP      "Austauschdatei kann nicht eingeblendet werden"
#define TXT_HOST_ERROR_VERSION  "Ungültige Version der Austauschdatei"
#define TXT_HOST_ERROR_EMPTY_CHAN "Leere Kanalzeichenfolge"
#define TXT_HOST_ERROR_UNKNOWN_CHAN "Unbekannte Kanal-ID"
#define TXT_HOST_ERROR_CHAN_DATA "Fehlerhafte Kanaldaten"
#define TXT_HOST_ERROR_NO_TIME  "Keine Zeitdaten"
#define TXT_HOST_ERROR_MEAS_LOST "Messung verloren"
#define TXT_HOST_ERROR_WPARAM   "WParam-Fehler"
#define TXT_HOST_ERROR_STREAM   "Fehler im Messdatenstrom"
#define TXT_HOST_ERROR_STORAGE  "Fehler beim Speichern der Messung"
#define TXT_HOST_ERROR_UNKNOWN  "Unbekannter Fehler"
/* Brings its own "Fehler:", so the whole message reads "Fehler der Hauptanwendung: Fehler: keine
   Spektren." */
#define TXT_HOST_ERROR_NO_SPECTRA "Fehler: keine Spektren"

#endif
